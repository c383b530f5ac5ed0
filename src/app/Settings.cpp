#include "app/Settings.h"

#include <filesystem>
#include <functional>

#include <toml++/toml.h>

namespace bw {

namespace {

struct KeySpec {
    const char* key;
    std::function<std::string(Settings&, const toml::node&)> read;  // error text or ""
};

std::string lineOf(const toml::node& n) {
    return std::to_string(n.source().begin.line);
}

template <class T>
std::function<std::string(Settings&, const toml::node&)> typed(T Settings::*member,
                                                               const char* what) {
    return [member, what](Settings& s, const toml::node& n) -> std::string {
        if (auto v = n.value<T>()) {
            s.*member = *v;
            return {};
        }
        return std::string("expected ") + what;
    };
}

std::function<std::string(Settings&, const toml::node&)> oneOf(std::string Settings::*member,
                                                               std::vector<std::string> allowed) {
    return [member, allowed](Settings& s, const toml::node& n) -> std::string {
        auto v = n.value<std::string>();
        std::string list;
        for (const auto& a : allowed)
            list += (list.empty() ? "" : ", ") + ("\"" + a + "\"");
        if (!v || std::find(allowed.begin(), allowed.end(), *v) == allowed.end()) {
            return "expected one of " + list;
        }
        s.*member = *v;
        return {};
    };
}

const std::vector<KeySpec>& settingKeys() {
    static const std::vector<KeySpec> s = {
        {"window.width", typed(&Settings::windowWidth, "a whole number")},
        {"window.height", typed(&Settings::windowHeight, "a whole number")},
        {"window.fullscreen", typed(&Settings::fullscreen, "true or false")},
        {"window.vsync", typed(&Settings::vsync, "true or false")},
        {"network.mode", oneOf(&Settings::networkMode, {"auto", "on", "off"})},
        {"device.memory_mb", typed(&Settings::memoryMB, "a whole number of megabytes")},
        {"backend.remote_config",
         typed(&Settings::remoteConfigAddress, "a text (URL or file path)")},
        {"backend.analytics_collector", typed(&Settings::analyticsCollector, "a text (URL)")},
        {"backend.dependency_status", typed(&Settings::dependencyStatus, "a text")},
        {"ads.server", typed(&Settings::adServer, "a text (URL)")},
        {"ads.viewer", oneOf(&Settings::adViewer, {"watch", "close-early", "fail"})},
    };
    return s;
}

std::string asText(const toml::node& n) {
    if (auto s = n.value<std::string>()) return *s;
    if (auto b = n.value<bool>()) return *b ? "true" : "false";
    if (auto i = n.value<int64_t>()) return std::to_string(*i);
    if (auto d = n.value<double>()) return std::to_string(*d);
    return {};
}

}  // namespace

Settings loadSettings(const std::string& path, std::vector<std::string>& errors) {
    Settings s;
    if (path.empty() || !std::filesystem::exists(path)) return s;
    if (std::filesystem::is_directory(path)) {
        errors.push_back(path + ": is a folder, not a settings file (the defaults stand)");
        return s;
    }
    if (std::error_code ec; std::filesystem::file_size(path, ec) > (1u << 20) && !ec) {
        errors.push_back(path + ": larger than 1 MiB, not a settings file (the defaults stand)");
        return s;
    }
    toml::table table;
    try {
        table = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        errors.push_back(path + ":" + std::to_string(e.source().begin.line) + ": " +
                         std::string(e.description()) + " (the defaults stand)");
        return s;
    } catch (const std::exception& e) {
        // Running out of memory on a huge file, say: the file is refused, not the program.
        errors.push_back(path + ": cannot read the settings: " + e.what() +
                         " (the defaults stand)");
        return s;
    }
    for (auto& [section, node] : table) {
        auto* sub = node.as_table();
        if (!sub) {
            errors.push_back(path + ":" + lineOf(node) + ": " + std::string(section.str()) +
                             ": expected a [section]");
            continue;
        }
        for (auto& [key, value] : *sub) {
            std::string full = std::string(section.str()) + "." + std::string(key.str());
            s.raw[full] = asText(value);
            auto known = std::find_if(settingKeys().begin(), settingKeys().end(),
                                      [&](const KeySpec& k) { return full == k.key; });
            if (known == settingKeys().end()) {
                if (section.str() == "ads") {
                    s.adsOverrides[std::string(key.str())] = asText(value);
                    continue;
                }
                errors.push_back(path + ":" + lineOf(value) + ": " + full + ": unknown setting");
                continue;
            }
            if (auto err = known->read(s, value); !err.empty()) {
                errors.push_back(path + ":" + lineOf(value) + ": " + full + ": " + err +
                                 " (the default stands)");
            }
        }
    }
    return s;
}

std::string describeSettingsKeys() {
    std::string out;
    for (const auto& k : settingKeys())
        out += std::string(k.key) + "\n";
    return out;
}

}  // namespace bw
