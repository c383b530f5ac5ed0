/*
 * Turns a TOML file into a Settings value, starting from the defaults and overwriting only what
 * reads well. One table pairs each "section.key" with a reader that checks the kind and range and
 * then writes the member. loadSettings parses the whole file first, then walks its sections and
 * hands each value to its reader, collecting errors instead of stopping. Keys outside the table
 * are taken as ad overrides or key bindings where their section allows it, and otherwise reported.
 * describeSettingsKeys lists the same table, so a row added there is both read and listed.
 */
#include "app/Settings.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>

#include <toml++/toml.h>

#include "platform/core/Result.h"
#include "platform/input/KeyBindings.h"

namespace bw {

namespace {

// Reads one key into the settings; a failure says what the key takes.
using SettingReader = std::function<Status(Settings&, const toml::node&)>;

// key is the full dotted name, such as "window.width", and is compared whole. read must leave the
// settings untouched when it fails, since the error message promises that the default stands.
struct KeySpec {
    const char* key;
    SettingReader read;
};

std::string lineOf(const toml::node& n) {
    return std::to_string(n.source().begin.line);
}

// toml++'s value<T>() converts between kinds (an integer reads as true); a setting takes only
// the kind its docs show.
template <class T>
std::optional<T> exactly(const toml::node& n) {
    if constexpr (std::is_same_v<T, bool>) {
        if (n.is_boolean()) return n.value_exact<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (n.is_string()) return n.value_exact<std::string>();
    } else {
        static_assert(std::is_same_v<T, int>);
        // TOML integers have 64 bits. One that does not fit an int, such as 3000000000, counts as
        // no value and is reported, where a bare cast would change it.
        auto v = n.is_integer() ? n.value_exact<int64_t>() : std::nullopt;
        if (v && *v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max())
            return int(*v);
    }
    return std::nullopt;
}

// T follows from the member, so the member's own type decides which kind of value is accepted.
// what is kept as a bare pointer and must be a string literal or live as long as the reader.
template <class T>
SettingReader typed(T Settings::*member, const char* what) {
    return [member, what](Settings& s, const toml::node& n) -> Status {
        if (auto v = exactly<T>(n)) {
            s.*member = *v;
            return {};
        }
        return Error{std::string("expected ") + what};
    };
}

// The match is exact, case included: for auto, on and off, "On" is refused with the list of
// allowed words. A value of another kind gets the same message.
SettingReader oneOf(std::string Settings::*member, std::vector<std::string> allowed) {
    return [member, allowed](Settings& s, const toml::node& n) -> Status {
        auto v = exactly<std::string>(n);
        std::string list;
        for (const auto& a : allowed)
            list += (list.empty() ? "" : ", ") + ("\"" + a + "\"");
        if (!v || std::find(allowed.begin(), allowed.end(), *v) == allowed.end()) {
            return Error{"expected one of " + list};
        }
        s.*member = *v;
        return {};
    };
}

SettingReader between(double Settings::*member, double lo, double hi) {
    return [member, lo, hi](Settings& s, const toml::node& n) -> Status {
        std::optional<double> v;
        if (n.is_floating_point()) v = n.value_exact<double>();
        // A whole number is welcome where a fraction is expected, so chase_zoom = 1 reads as 1.0.
        if (n.is_integer()) v = double(*n.value_exact<int64_t>());
        char range[64];
        std::snprintf(range, sizeof range, "a number from %g to %g", lo, hi);
        // Written as "not inside" rather than "below or above" because TOML allows nan: its
        // comparisons are all false, so this form refuses it and the other would let it in.
        if (!v || !(*v >= lo && *v <= hi)) return Error{std::string("expected ") + range};
        s.*member = *v;
        return {};
    };
}

// A page the menu opens: only http and https addresses are taken.
SettingReader link(std::string MenuLinks::*member) {
    return [member](Settings& s, const toml::node& n) -> Status {
        auto v = exactly<std::string>(n);
        if (!v || !isOpenableMenuLink(*v)) return Error{"expected an http or https address"};
        s.links.*member = *v;
        return {};
    };
}

SettingReader wholeBetween(int Settings::*member, int lo, int hi, bool powerOfTwo = false) {
    return [member, lo, hi, powerOfTwo](Settings& s, const toml::node& n) -> Status {
        auto v = exactly<int>(n);
        // A power of two has a single bit set, so clearing the lowest one leaves zero: 1024 & 1023
        // is 0, while 1000 & 999 is 992 and is refused. Zero would pass the bit test as well, so
        // lo has to be at least 1 when powerOfTwo is set.
        bool ok = v && *v >= lo && *v <= hi && (!powerOfTwo || (*v & (*v - 1)) == 0);
        if (!ok) {
            return Error{"expected " +
                         std::string(powerOfTwo ? "a power of two" : "a whole number") + " from " +
                         std::to_string(lo) + " to " + std::to_string(hi)};
        }
        s.*member = *v;
        return {};
    };
}

// For values with gaps between them, which a range cannot express: msaa takes 0, 2, 4 or 8, and 3
// is refused with that list.
SettingReader oneOfWhole(int Settings::*member, std::vector<int> allowed) {
    return [member, allowed](Settings& s, const toml::node& n) -> Status {
        auto v = exactly<int>(n);
        std::string list;
        for (int a : allowed)
            list += (list.empty() ? "" : ", ") + std::to_string(a);
        if (!v || std::find(allowed.begin(), allowed.end(), *v) == allowed.end())
            return Error{"expected one of " + list};
        s.*member = *v;
        return {};
    };
}

const std::vector<KeySpec>& settingKeys() {
    // Built on first use and shared from then on. loadSettings takes begin and end from two
    // separate calls, which works only because both return this same vector.
    static const std::vector<KeySpec> s = {
        {"window.width", wholeBetween(&Settings::windowWidth, 64, 16384)},
        {"window.height", wholeBetween(&Settings::windowHeight, 64, 16384)},
        {"window.fullscreen", typed(&Settings::fullscreen, "true or false")},
        {"window.vsync", typed(&Settings::vsync, "true or false")},
        {"window.max_fps", wholeBetween(&Settings::maxFps, -1, 1000)},
        {"render.scale", between(&Settings::renderScale, 0.5, 1.0)},
        {"render.shadow_map_size", wholeBetween(&Settings::shadowMapSize, 256, 4096, true)},
        {"render.msaa", oneOfWhole(&Settings::msaa, {0, 2, 4, 8})},
        {"render.edge_smoothing", oneOf(&Settings::edgeSmoothing, {"auto", "on", "off"})},
        {"camera.chase_zoom", between(&Settings::chaseZoom, 0.6, 1.6)},
        {"network.mode", oneOf(&Settings::networkMode, {"auto", "on", "off"})},
        {"device.memory_mb", typed(&Settings::memoryMB, "a whole number of megabytes")},
        {"backend.remote_config",
         typed(&Settings::remoteConfigAddress, "a text (URL or file path)")},
        {"backend.analytics_collector", typed(&Settings::analyticsCollector, "a text (URL)")},
        {"backend.analytics",
         oneOf(&Settings::analyticsFormat, {"jsonl", "posthog", "measurement-protocol"})},
        {"backend.analytics_key", typed(&Settings::analyticsKey, "a text")},
        {"backend.dependency_status", typed(&Settings::dependencyStatus, "a text")},
        {"ads.server", typed(&Settings::adServer, "a text (URL)")},
        {"ads.viewer", oneOf(&Settings::adViewer, {"watch", "close-early", "fail"})},
        {"links.more_games", link(&MenuLinks::moreGames)},
        {"links.rate_us", link(&MenuLinks::rateUs)},
        {"links.game_link", link(&MenuLinks::gameLink)},
        {"links.privacy", link(&MenuLinks::privacy)},
        {"controls.scheme",
         oneOf(&Settings::controlScheme,
               {"auto", "keyboard", "gamepad", "touch_buttons", "tilt", "steering_wheel"})},
        {"controls.steering_sensitivity", between(&Settings::steeringSensitivity, 0.25, 2.0)},
        {"traffic.density", oneOf(&Settings::trafficDensity, {"off", "light", "normal", "busy"})},
    };
    return s;
}

// The value as the text it was written as: 2 stays "2", 0.3 stays "0.3".
std::string asText(const toml::node& n) {
    if (n.is_string()) return *n.value_exact<std::string>();
    if (n.is_boolean()) return *n.value_exact<bool>() ? "true" : "false";
    if (n.is_integer()) return std::to_string(*n.value_exact<int64_t>());
    if (n.is_floating_point()) {
        char buf[32];
        // to_chars writes the shortest digits that read back as the same double, so 0.30 comes out
        // as "0.3". It adds no terminating zero, hence the string is built up to end.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *n.value_exact<double>());
        return ec == std::errc() ? std::string(buf, end) : std::string();
    }
    // Lists, tables, dates and times have no text here and come out empty. describeValue depends
    // on that.
    return {};
}

// What was written, for a message: the value itself, or its kind when it is a list or table.
std::string describeValue(const toml::node& n) {
    // Strings are dealt with first, in quotes, so an empty string shows as a pair of quotes and is
    // not mistaken below for a date or time, the kind left over when asText gives nothing.
    if (n.is_string()) return "\"" + asText(n) + "\"";
    if (n.is_array()) return "a list";
    if (n.is_table()) return "a table";
    std::string text = asText(n);
    return text.empty() ? "a date or time" : text;
}

}  // namespace

Settings loadSettings(const std::string& path, std::vector<std::string>& errors) {
    Settings s;
    // No path and no file both mean plain defaults, without an error.
    if (path.empty() || !std::filesystem::exists(path)) return s;
    if (std::filesystem::is_directory(path)) {
        errors.push_back(path + ": is a folder, not a settings file (the defaults stand)");
        return s;
    }
    // When the size cannot be read, file_size returns the largest possible number, which would
    // look like a huge file. The !ec test lets that case go on to the parser, which gives its own
    // error. A file of exactly 1 MiB is still accepted.
    if (std::error_code ec; std::filesystem::file_size(path, ec) > (1u << 20) && !ec) {
        errors.push_back(path + ": larger than 1 MiB, not a settings file (the defaults stand)");
        return s;
    }
    toml::table table;
    try {
        // Nothing is applied until the whole file has parsed, so one syntax error leaves all the
        // defaults in place. A value that parses but does not suit its key costs only that key.
        table = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        // parse_error is itself a std::exception, so its handler has to come first; the general
        // one below has no line number to give.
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
        // Settings live one level down. A key written above the first section header, or a section
        // written as a list of tables, is not a table here; it is reported and the rest of the
        // file is still read.
        auto* sub = node.as_table();
        if (!sub) {
            errors.push_back(path + ":" + lineOf(node) + ": " + std::string(section.str()) +
                             ": expected a [section]");
            continue;
        }
        for (auto& [key, value] : *sub) {
            std::string full = std::string(section.str()) + "." + std::string(key.str());
            // Recorded before any check, so raw also holds unknown keys and values that are
            // refused below. Whoever reads it has to check the text themselves.
            s.raw[full] = asText(value);
            auto known = std::find_if(settingKeys().begin(), settingKeys().end(),
                                      [&](const KeySpec& k) { return full == k.key; });
            if (known == settingKeys().end()) {
                // Any [ads] key outside the table is kept as an override, so a misspelt one is not
                // reported as unknown. server and viewer are in the table and never get here.
                if (section.str() == "ads") {
                    s.adsOverrides[std::string(key.str())] = asText(value);
                    continue;
                }
                // Action names are not in the table; KeyBindings decides which exist. A [controls]
                // key that is neither a setting nor an action falls through to the unknown setting
                // error.
                if (section.str() == "controls" && KeyBindings::actionNamed(key.str())) {
                    auto keys = value.is_string() ? KeyBindings::parse(asText(value))
                                                  : Error{"expected a text of key names"};
                    if (!keys) {
                        const std::string& why = keys.error();
                        errors.push_back(path + ":" + lineOf(value) + ": " + full + ": " + why +
                                         " (the default stands)");
                    } else {
                        // The list is parsed above only to check it. What is stored is the text as
                        // written, so whoever uses the binding parses it again.
                        s.keyBindings[std::string(key.str())] = asText(value);
                    }
                    continue;
                }
                errors.push_back(path + ":" + lineOf(value) + ": " + full + ": unknown setting");
                continue;
            }
            if (auto read = known->read(s, value); !read) {
                errors.push_back(path + ":" + lineOf(value) + ": " + full + ": " + read.error() +
                                 ", found " + describeValue(value) + " (the default stands)");
            }
        }
    }
    return s;
}

// One key a line, in table order. Ad overrides and key binding actions are accepted by
// loadSettings but do not appear, as they have no row.
std::string describeSettingsKeys() {
    std::string out;
    for (const auto& k : settingKeys())
        out += std::string(k.key) + "\n";
    return out;
}

}  // namespace bw
