/*
 * Works out the addresses and file paths the backend uses from its settings. The functions only
 * join and cut text and never touch the disk, and an empty result tells the caller that there is
 * no such file or address.
 */
#include "platform/backend/BackendSettings.h"

#include <cctype>
#include <filesystem>

namespace bw {

namespace {

// Only the address is lowered, so the scheme must be passed in lower case.
bool hasScheme(std::string_view address, std::string_view scheme) {
    if (address.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    }
    return true;
}

std::string inDataDir(const BackendSettings& settings, const char* name) {
    // Joining an empty directory would give a bare file name, which means a file in the working
    // directory instead of none.
    if (settings.dataDir.empty()) return {};
    return (std::filesystem::path(settings.dataDir) / name).string();
}

}  // namespace

std::string resolveRemoteConfigAddress(const BackendSettings& settings) {
    std::string address = settings.remoteConfigAddress;
    if (address.empty()) return {};
    if (hasScheme(address, "http://") || hasScheme(address, "https://")) return address;
    if (hasScheme(address, "file://")) {
        address.erase(0, 7);
    } else if (address.find("://") != std::string::npos) {
        return address;  // some other scheme: left as it is, so the fetch error shows it
    }
    std::filesystem::path path(address);
    if (path.is_relative() && !settings.assetsDir.empty()) {
        path = std::filesystem::path(settings.assetsDir) / path;
    }
    return path.string();
}

std::string analyticsFilePath(const BackendSettings& settings) {
    return inDataDir(settings, "analytics.jsonl");
}

std::string remoteConfigCachePath(const BackendSettings& settings) {
    return inDataDir(settings, "remote_config_cache.json");
}

std::string analyticsOutboxPath(const BackendSettings& settings) {
    return inDataDir(settings, "analytics_outbox.jsonl");
}

std::string installIdPath(const BackendSettings& settings) {
    return inDataDir(settings, "analytics_install_id");
}

}  // namespace bw
