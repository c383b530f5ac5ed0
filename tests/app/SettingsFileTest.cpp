// The game writes settings.toml as a person would edit it: one line changed, the rest kept.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "RunBusway.h"
#include "app/ControlSettings.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "platform/core/UserSettings.h"
#include "platform/input/KeyBindings.h"

namespace bw::test {
namespace {

// A file that cannot be opened reads as empty text.
std::string read(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Holds what a careless rewrite would lose: a comment after a value, a # inside a quoted text, a
// blank line between tables and a key the game does not know.
const char* kWritten = R"(# my settings
[window]
width = 1280    # the laptop's screen
fullscreen = false

[mods]
colour = "red # not a comment"   # a key this game does not know
)";

TEST(SettingsFile, OneLineChangesAndEverythingElseStays) {
    struct Case {
        const char* key;
        const char* literal;
        const char* expected;  // the whole file afterwards
    };
    // In order: a value replaced in place, a key added at the end of its table, a quoted text
    // holding a # replaced, and a new table added at the end of the file. Where the new value has
    // another length the comment after it stays in its column: "blue" with its quotes is 15
    // characters shorter than the old text, so 15 blanks are added.
    const Case cases[] = {
        {"window.width", "1920", R"(# my settings
[window]
width = 1920    # the laptop's screen
fullscreen = false

[mods]
colour = "red # not a comment"   # a key this game does not know
)"},
        {"window.vsync", "false", R"(# my settings
[window]
width = 1280    # the laptop's screen
fullscreen = false
vsync = false

[mods]
colour = "red # not a comment"   # a key this game does not know
)"},
        {"mods.colour", "\"blue\"", R"(# my settings
[window]
width = 1280    # the laptop's screen
fullscreen = false

[mods]
colour = "blue"                  # a key this game does not know
)"},
        {"controls.accelerate", "\"i, up\"", R"(# my settings
[window]
width = 1280    # the laptop's screen
fullscreen = false

[mods]
colour = "red # not a comment"   # a key this game does not know

[controls]
accelerate = "i, up"
)"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        // Writes the starting text again, so no case sees the edit of the one before.
        std::string path = dir.file("settings.toml", kWritten);
        Status written = writeSetting(path, c.key, c.literal);
        ASSERT_TRUE(written) << c.key << ": " << written.error();
        EXPECT_EQ(read(path), c.expected) << c.key;
    }
}

TEST(SettingsFile, AMissingFileIsMadeAndABrokenOneIsLeftAlone) {
    TempDir dir;
    // Neither config nor config/busway exists yet, so the write has to make the folders as well as
    // the file.
    std::string fresh = dir.str() + "/config/busway/settings.toml";
    ASSERT_TRUE(writeSetting(fresh, "window.fullscreen", "true"));
    EXPECT_EQ(read(fresh), "[window]\nfullscreen = true\n");

    // The table header is never closed, so this is not valid TOML. The write must be refused and
    // the file keep its exact text, or a typing slip could cost a player the other settings.
    std::string broken = dir.file("broken.toml", "[window\nwidth = 1\n");
    Status refused = writeSetting(broken, "window.width", "800");
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error().find("broken.toml: not changed"), std::string::npos)
        << refused.error();
    EXPECT_EQ(read(broken), "[window\nwidth = 1\n");
    // Without a dot the key names no table to write into.
    EXPECT_FALSE(writeSetting(fresh, "nodot", "1"));
}

TEST(SettingsFile, WhatTheScreensStoreIsReadBackAtTheNextStart) {
    TempDir dir;
    std::string path = dir.file("settings.toml", "# keep me\n[controls]\nhorn = \"j\"\n");
    std::vector<std::string> errors;
    Settings first = loadSettings(path, errors);
    // Hands the loaded bindings to KeyBindings, where the game looks up its keys; loading alone
    // does not do that.
    applyControlSettings(first);
    EXPECT_EQ(KeyBindings::text(Action::Horn), "j");
    // Ties UserSettings to this file: from here on the set calls below also write to path, which
    // the second load relies on.
    installUserSettings(first, path);
    EXPECT_EQ(UserSettings::get("controls.horn"), "j");
    EXPECT_EQ(UserSettings::get("window.width"), "1280") << "defaults are readable too";
    ASSERT_TRUE(UserSettings::setText("controls.accelerate", "i, up"));
    ASSERT_TRUE(UserSettings::setNumber("controls.steering_sensitivity", 0.5));
    ASSERT_TRUE(UserSettings::setBool("window.fullscreen", true));

    // Reads the file from disk again, so the values below can only come from what the three set
    // calls wrote. errors still holds whatever the first load reported, so both loads have to be
    // clean of complaints.
    Settings second = loadSettings(path, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(second.keyBindings["accelerate"], "i, up");
    EXPECT_EQ(second.steeringSensitivity, 0.5);
    EXPECT_TRUE(second.fullscreen);
    EXPECT_EQ(read(path).rfind("# keep me\n", 0), 0u);
    // Both hold state for the whole process. Left alone, later tests would see the changed horn
    // key and a settings path whose folder is gone.
    UserSettings::reset();
    KeyBindings::resetToDefaults();
}

TEST(SettingsFile, BadControlsAreNamedByLineAndTheDefaultsStand) {
    TempDir dir;
    std::string path = dir.file("settings.toml",
                                "[controls]\naccelerate = \"up, warp\"\nbrake = 3\n"
                                "steering_sensitivity = 9\nscheme = \"joystick\"\n");
    std::vector<std::string> errors;
    Settings s = loadSettings(path, errors);
    auto reported = [&](const std::string& text) {
        for (const auto& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_TRUE(reported(":2: controls.accelerate: unknown key \"warp\""));
    EXPECT_TRUE(reported(":3: controls.brake: expected a text"));
    EXPECT_TRUE(reported(":4: controls.steering_sensitivity: expected a number from 0.25"));
    EXPECT_TRUE(reported(":5: controls.scheme: expected one of"));
    // "up" is a known key, yet the whole binding is dropped because "warp" is not: a list is taken
    // entire or not at all.
    EXPECT_TRUE(s.keyBindings.empty());
    EXPECT_EQ(s.controlScheme, "auto");
}

}  // namespace
}  // namespace bw::test
