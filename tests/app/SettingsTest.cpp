// Every documented settings key, written as docs/settings.md and docs/ads.md show it, reads
// without a complaint and as the value it was written as.
#include <gtest/gtest.h>

#include <algorithm>

#include "RunBusway.h"
#include "app/Settings.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/core/Log.h"

namespace bw::test {
namespace {

// Chooses which ads override reader readAs calls for a row. Rows whose key has its own Settings
// field, and the controls rows, are answered before the kind is looked at, so there it only
// describes the value.
enum class Kind { Text, Bool, Int, Number };

// One row of the table. The written text is pasted into the file as it stands, so a text value
// carries its own TOML quotes there and has none in what it reads as: "\"auto\"" against "auto".
struct KeyCase {
    const char* section;
    const char* key;
    const char* written;  // the TOML value as the docs write it
    Kind kind;
    const char* reads;  // what the game reads, as text
};

// Turns whichever setting the row names into text, so that one string comparison serves all kinds.
// Keys with their own field are matched by full name first, then the remaining controls keys, and
// what is left is asked of the ads overrides. A key that cannot be found gives "unread", which the
// comparison then shows as the value.
std::string readAs(const Settings& s, const KeyCase& c) {
    std::string full = std::string(c.section) + "." + c.key;
    if (full == "window.width") return std::to_string(s.windowWidth);
    if (full == "window.height") return std::to_string(s.windowHeight);
    if (full == "window.fullscreen") return s.fullscreen ? "true" : "false";
    if (full == "window.vsync") return s.vsync ? "true" : "false";
    if (full == "window.max_fps") return std::to_string(s.maxFps);
    if (full == "render.shadow_map_size") return std::to_string(s.shadowMapSize);
    if (full == "render.msaa") return std::to_string(s.msaa);
    if (full == "render.edge_smoothing") return s.edgeSmoothing;
    if (full == "camera.chase_zoom") {
        char buf[32];
        // %g drops trailing zeros, so 1 prints as "1" and 1.25 as "1.25", matching the table;
        // std::to_string would give "1.000000".
        std::snprintf(buf, sizeof buf, "%g", s.chaseZoom);
        return buf;
    }
    if (full == "render.scale") {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", s.renderScale);
        return buf;
    }
    if (full == "network.mode") return s.networkMode;
    if (full == "device.memory_mb") return std::to_string(s.memoryMB);
    if (full == "backend.remote_config") return s.remoteConfigAddress;
    if (full == "backend.analytics_collector") return s.analyticsCollector;
    if (full == "backend.dependency_status") return s.dependencyStatus;
    if (full == "backend.analytics") return s.analyticsFormat;
    if (full == "backend.analytics_key") return s.analyticsKey;
    if (full == "ads.server") return s.adServer;
    if (full == "ads.viewer") return s.adViewer;
    if (full == "controls.scheme") return s.controlScheme;
    if (full == "controls.steering_sensitivity") {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", s.steeringSensitivity);
        return buf;
    }
    // Has to follow the checks for scheme and steering_sensitivity: any controls key that gets
    // this far is looked up as a binding, so those two would be searched for in the wrong place.
    // For example, "accelerate" finds "up, w".
    if (std::string(c.section) == "controls") {
        auto it = s.keyBindings.find(c.key);
        return it == s.keyBindings.end() ? "unread" : it->second;
    }
    // The other [ads] keys reach the ads through the network's overrides, read by kind.
    configureAdsSdk({.overrides = s.adsOverrides});
    // The readers take the key without its section, so "ads.min_ram_gb" is asked for as
    // "min_ram_gb". Each answer may be empty, which is kept apart from a value that was read.
    switch (c.kind) {
        case Kind::Bool: {
            auto v = adsOverrideBool(c.key);
            // The outer test asks whether there is a value, the inner one what it is; a setting
            // written as false therefore reads "false" and not "unread".
            return v ? (*v ? "true" : "false") : "unread";
        }
        case Kind::Int: {
            auto v = adsOverrideInt(c.key);
            return v ? std::to_string(*v) : "unread";
        }
        case Kind::Number: {
            auto v = adsOverrideNumber(c.key);
            char buf[32];
            // The -1.0 only gives snprintf something to print when there is no value; the next
            // line then returns "unread" and the buffer is not used.
            std::snprintf(buf, sizeof buf, "%g", v ? *v : -1.0);
            return v ? buf : "unread";
        }
        case Kind::Text:
            return adsOverride(c.key).value_or("unread");
    }
    // Each enumerator returns from the switch, so this is reached only by a kind added without a
    // case of its own.
    return "unread";
}

// Loads each row from a file holding that one key, so a complaint or a wrong value can be pinned
// on the row that caused it.
TEST(Settings, EveryDocumentedKeyReadsInTheFormItsDocsShow) {
    // A key has several rows where its values differ in nature, such as a max_fps of 0, 30 and -1.
    // A newly documented key needs a row here, and a branch in readAs if it is kept in a Settings
    // field of its own.
    const KeyCase cases[] = {
        {"window", "width", "1280", Kind::Int, "1280"},
        {"window", "height", "720", Kind::Int, "720"},
        {"window", "fullscreen", "false", Kind::Bool, "false"},
        {"window", "vsync", "true", Kind::Bool, "true"},
        {"window", "max_fps", "0", Kind::Int, "0"},
        {"window", "max_fps", "30", Kind::Int, "30"},
        {"window", "max_fps", "-1", Kind::Int, "-1"},
        {"render", "scale", "1", Kind::Number, "1"},
        {"render", "scale", "0.75", Kind::Number, "0.75"},
        {"render", "shadow_map_size", "1024", Kind::Int, "1024"},
        {"render", "shadow_map_size", "512", Kind::Int, "512"},
        {"render", "msaa", "4", Kind::Int, "4"},
        {"render", "msaa", "0", Kind::Int, "0"},
        {"render", "edge_smoothing", "\"auto\"", Kind::Text, "auto"},
        {"render", "edge_smoothing", "\"on\"", Kind::Text, "on"},
        {"camera", "chase_zoom", "1", Kind::Number, "1"},
        {"camera", "chase_zoom", "1.25", Kind::Number, "1.25"},
        {"network", "mode", "\"auto\"", Kind::Text, "auto"},
        {"network", "mode", "\"off\"", Kind::Text, "off"},
        {"device", "memory_mb", "0", Kind::Int, "0"},
        {"device", "memory_mb", "900", Kind::Int, "900"},
        {"backend", "remote_config", "\"remote_config.json\"", Kind::Text, "remote_config.json"},
        {"backend", "analytics_collector", "\"\"", Kind::Text, ""},
        {"backend", "analytics_collector", "\"https://eu.i.posthog.com\"", Kind::Text,
         "https://eu.i.posthog.com"},
        {"backend", "analytics", "\"jsonl\"", Kind::Text, "jsonl"},
        {"backend", "analytics", "\"posthog\"", Kind::Text, "posthog"},
        {"backend", "analytics", "\"measurement-protocol\"", Kind::Text, "measurement-protocol"},
        {"backend", "analytics_key", "\"\"", Kind::Text, ""},
        {"backend", "analytics_key", "\"phc_0123456789abcdef\"", Kind::Text,
         "phc_0123456789abcdef"},
        {"backend", "dependency_status", "\"UnavailableMissing\"", Kind::Text,
         "UnavailableMissing"},
        {"ads", "server", "\"http://127.0.0.1:8090\"", Kind::Text, "http://127.0.0.1:8090"},
        {"ads", "viewer", "\"close-early\"", Kind::Text, "close-early"},
        {"ads", "test_mode", "false", Kind::Bool, "false"},
        {"ads", "use_remote_config", "true", Kind::Bool, "true"},
        {"ads", "debug_mode", "true", Kind::Bool, "true"},
        {"ads", "consent", "\"not-required\"", Kind::Text, "not-required"},
        {"ads", "consent", "\"reset\"", Kind::Text, "reset"},
        {"ads", "low_memory_gate", "true", Kind::Bool, "true"},
        {"ads", "min_ram_gb", "2", Kind::Int, "2"},
        {"ads", "can_show_app_open", "false", Kind::Bool, "false"},
        {"ads", "hide_banners_for_full_screen", "false", Kind::Bool, "false"},
        {"ads", "hide_top_banners_for_app_open", "true", Kind::Bool, "true"},
        {"ads", "countdown_seconds", "5", Kind::Int, "5"},
        {"ads", "countdown_seconds", "0", Kind::Int, "0"},
        {"ads", "countdown_show_when_loaded", "true", Kind::Bool, "true"},
        {"ads", "countdown_pause_time", "false", Kind::Bool, "false"},
        {"ads", "countdown_background", "false", Kind::Bool, "false"},
        {"ads", "init_status", "\"null\"", Kind::Text, "null"},
        {"ads", "fill_latency", "0", Kind::Number, "0"},
        {"ads", "fill_latency", "1", Kind::Number, "1"},
        {"ads", "fill_latency", "0.3", Kind::Number, "0.3"},
        {"controls", "scheme", "\"auto\"", Kind::Text, "auto"},
        {"controls", "scheme", "\"steering_wheel\"", Kind::Text, "steering_wheel"},
        {"controls", "steering_sensitivity", "1", Kind::Number, "1"},
        {"controls", "steering_sensitivity", "0.6", Kind::Number, "0.6"},
        {"controls", "accelerate", "\"up, w\"", Kind::Text, "up, w"},
        {"controls", "horn", "\"h\"", Kind::Text, "h"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        std::string what = std::string(c.section) + "." + c.key + " = " + c.written;
        // For the msaa row with 4 this writes "[render]", then "msaa = 4" on the second line.
        std::string file = dir.file("settings.toml", "[" + std::string(c.section) + "]\n" + c.key +
                                                         " = " + c.written + "\n");
        std::vector<std::string> errors;
        // Set up before the load, so that lines logged by loadSettings and by the ads
        // configuration inside readAs are both there for the loop below, which fails the row for
        // each one.
        LogCapture log;
        Settings s = loadSettings(file, errors);
        EXPECT_TRUE(errors.empty()) << what << ": " << (errors.empty() ? "" : errors.front());
        EXPECT_EQ(readAs(s, c), c.reads) << what;
        for (const auto& line : log.lines())
            ADD_FAILURE() << what << ": unexpected log line: " << line.text;
    }
    // The overrides are handed over through free functions and outlive the Settings they came
    // from. Configuring with nothing keeps the last row's values from reaching tests that run
    // later in the same process.
    configureAdsSdk({});
}

TEST(Settings, AValueOfAnotherKindIsRefusedByLineAndKeyAndTheDefaultStands) {
    TempDir dir;
    std::string file = dir.file("settings.toml",
                                "[window]\nwidth = 1280.5\nfullscreen = 1\n[network]\nmode = 1\n"
                                "[backend]\nanalytics = \"firebase\"\nanalytics_key = 5\n");
    std::vector<std::string> errors;
    Settings s = loadSettings(file, errors);
    // Looks for a part of the message anywhere in the list, so neither the directory in front of
    // the file name nor the order of the errors matters.
    auto reported = [&](const std::string& text) {
        return std::any_of(errors.begin(), errors.end(),
                           [&](const std::string& e) { return e.find(text) != std::string::npos; });
    };
    // The exact count shows that each bad value is reported once and nothing else is complained
    // about.
    EXPECT_EQ(errors.size(), 5u);
    EXPECT_TRUE(reported("settings.toml:2: window.width: expected a whole number"));
    EXPECT_TRUE(reported("settings.toml:3: window.fullscreen: expected true or false"));
    EXPECT_TRUE(reported("settings.toml:5: network.mode: expected one of"));
    EXPECT_TRUE(
        reported("settings.toml:7: backend.analytics: expected one of \"jsonl\", "
                 "\"posthog\", \"measurement-protocol\""));
    EXPECT_TRUE(reported("settings.toml:8: backend.analytics_key: expected a text"));
    EXPECT_EQ(s.analyticsFormat, "jsonl");
    EXPECT_EQ(s.windowWidth, 1280);
    // A 1 taken as a truth value would give true here.
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.networkMode, "auto");
}

TEST(Settings, FrameCapAndRenderValuesOutOfRangeAreRefusedAndTheDefaultsStand) {
    TempDir dir;
    // These values are of the right kind but not allowed: -5 is below -1, 0.2 below 0.5, 1000 lies
    // between the powers 512 and 1024, 3 is not a listed msaa value, and a zoom of 3 is above 1.6.
    std::string file = dir.file("settings.toml",
                                "[window]\nmax_fps = -5\n[render]\nscale = 0.2\n"
                                "shadow_map_size = 1000\nmsaa = 3\n[camera]\nchase_zoom = 3\n");
    std::vector<std::string> errors;
    Settings s = loadSettings(file, errors);
    ASSERT_EQ(errors.size(), 5u);
    auto reported = [&](const std::string& what) {
        for (const auto& e : errors)
            if (e.find(what) != std::string::npos) return true;
        return false;
    };
    // The colon in front keeps the line number whole: ":2:" does not match inside ":12:".
    EXPECT_TRUE(reported(":2: window.max_fps: expected a whole number from -1 to 1000"));
    EXPECT_TRUE(reported(":4: render.scale: expected a number from 0.5 to 1"));
    EXPECT_TRUE(reported(":5: render.shadow_map_size: expected a power of two from 256"));
    EXPECT_TRUE(reported(":6: render.msaa: expected one of 0, 2, 4, 8"));
    EXPECT_TRUE(reported(":8: camera.chase_zoom: expected a number from 0.6 to 1.6"));
    // Compared with a fresh Settings, so a changed default needs no edit here.
    EXPECT_EQ(s.msaa, Settings{}.msaa);
    EXPECT_EQ(s.chaseZoom, Settings{}.chaseZoom);
    EXPECT_EQ(s.maxFps, Settings{}.maxFps);
    EXPECT_EQ(s.renderScale, Settings{}.renderScale);
    EXPECT_EQ(s.shadowMapSize, Settings{}.shadowMapSize);
}

// A number the setting cannot take is refused naming the file, the line, the key and what was
// written there.
TEST(Settings, NumbersOutOfRangeAreRefusedNamingTheValueWritten) {
    TempDir dir;
    // The width does not fit in 32 bits, nan compares false against both ends of a range, and the
    // nested list has to be reported as "a list" without its contents.
    std::string file = dir.file("settings.toml",
                                "[window]\nwidth = 99999999999\nheight = -5\n"
                                "[controls]\nsteering_sensitivity = nan\n"
                                "[network]\nmode = [1, [2]]\n");
    std::vector<std::string> errors;
    Settings s = loadSettings(file, errors);
    // Each entry is the full end of a message from the file name on, so ends_with leaves only the
    // directory open. Neighbouring literals join, and the commas separate the four entries.
    const char* expected[] = {
        "settings.toml:2: window.width: expected a whole number from 64 to 16384, found "
        "99999999999 (the default stands)",
        "settings.toml:3: window.height: expected a whole number from 64 to 16384, found -5 (the "
        "default stands)",
        "settings.toml:5: controls.steering_sensitivity: expected a number from 0.25 to 2, found "
        "nan (the default stands)",
        "settings.toml:7: network.mode: expected one of \"auto\", \"on\", \"off\", found a list "
        "(the default stands)",
    };
    ASSERT_EQ(errors.size(), std::size(expected));
    for (const char* e : expected)
        EXPECT_NE(std::find_if(errors.begin(), errors.end(),
                               [&](const std::string& got) { return got.ends_with(e); }),
                  errors.end())
            << e;
    // Cut down to 32 bits, 99999999999 would become 1215752191; the default here shows that the
    // number was refused and not wrapped.
    EXPECT_EQ(s.windowWidth, Settings{}.windowWidth);
    EXPECT_EQ(s.windowHeight, Settings{}.windowHeight);
}

}  // namespace
}  // namespace bw::test
