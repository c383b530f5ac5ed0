/*
 * Works out where the program keeps its data and settings and where it finds its assets, from
 * environment variables first and fixed fallbacks after; an empty variable counts as unset.
 */
#include "app/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace bw {

namespace {
std::string home() {
    const char* h = std::getenv("HOME");
    return h && *h ? h : "/tmp";
}
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : "";
}
}  // namespace

std::string defaultDataDir() {
    std::string base = env("XDG_DATA_HOME");
    if (base.empty()) base = home() + "/.local/share";
    return base + "/busway";
}

std::string defaultConfigFile() {
    std::string base = env("XDG_CONFIG_HOME");
    if (base.empty()) base = home() + "/.config";
    return base + "/busway/settings.toml";
}

std::vector<std::string> assetsSearchPath() {
    std::vector<std::string> dirs;
    if (auto e = env("BUSWAY_ASSETS"); !e.empty()) dirs.push_back(e);
    std::error_code ec;
    // When the link cannot be read, the two folders relative to the program are left out and the
    // search goes on. A program at /opt/busway/bin/busway adds /opt/busway/bin/assets and
    // /opt/busway/share/busway.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        dirs.push_back((exe.parent_path() / "assets").string());
        dirs.push_back((exe.parent_path().parent_path() / "share" / "busway").string());
    }
    dirs.push_back(BUSWAY_ASSETS_DIR);
    return dirs;
}

bool holdsGameData(const std::string& dir) {
    // With an error code the check does not throw on a folder that cannot be read; it just answers
    // false.
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(dir) / "scenes" / "build.json",
                                            ec);
}

std::string defaultAssetsDir() {
    // A folder the player named is used as it is, so a wrong one is reported, not skipped.
    if (auto e = env("BUSWAY_ASSETS"); !e.empty()) return e;
    for (const auto& dir : assetsSearchPath())
        if (holdsGameData(dir)) return dir;
    return "";
}

std::string screenshotDir(const std::string& dataDir) {
    return dataDir + "/screenshots";
}

}  // namespace bw
