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

std::string defaultAssetsDir() {
    if (auto e = env("BUSWAY_ASSETS"); !e.empty()) return e;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "assets";
        if (std::filesystem::exists(beside / "scenes" / "build.json")) return beside.string();
    }
    return BUSWAY_ASSETS_DIR;
}

}  // namespace bw
