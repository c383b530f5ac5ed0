/*
 * Checks, inside the test's own process, how launch arguments become the settings of a run. parse
 * turns a line of text into a CommandLine; fillLaunchRequest then holds the level, bus and level
 * file against the assets and writes them to launchRequest(), which the whole process shares. What
 * one case leaves there is still present when the next begins. The message box and traffic checks
 * need parse alone.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/CommandLine.h"
#include "shell/LaunchRequest.h"

namespace bw::test {
namespace {

// Splits at white space only, so an argument cannot hold a space and quotes have no effect. The
// first word stands for the program's name.
Result<CommandLine> parse(const std::string& line) {
    std::vector<std::string> words{"busway"};
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    // Filled only once words is complete: a later push_back could move the strings and leave these
    // pointers dangling.
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    return parseCommandLine(int(argv.size()), argv.data());
}

// The source tree's own assets, so the level limits expected below (10, or 11 with a level file)
// must change when the shipped catalogue grows.
const std::string kAssets = std::string(BUSWAY_SOURCE_DIR) + "/assets";

// The level's upper bound is the catalogue's: the shipped one has ten levels.
TEST(LaunchOptions, LevelAndBusAreCheckedAgainstTheirRanges) {
    struct Case {
        const char* line;
        const char* error;  // nullptr: accepted
        int level, bus;
    } cases[] = {
        {"--level 1", nullptr, 1, 0},
        {"--level 10 --bus 3", nullptr, 10, 3},
        {"--bus 2 --level 4", nullptr, 4, 2},
        {"--level 0", "--level: expected a level number (1 or more), found '0'", 0, 0},
        {"--level 11", "--level: expected a level number from 1 to 10 (the levels of ", 0, 0},
        {"--level 2x", "--level: expected a level number (1 or more), found '2x'", 0, 0},
        {"--level 3 --bus 7", "--bus: expected a bus number from 0 to 3, found '7'", 0, 0},
        {"--level 3 --bus -1", "--bus: expected a bus number from 0 to 3, found '-1'", 0, 0},
        {"--bus 1", "--bus: needs --level N", 0, 0},
        {"--level", "--level needs a value", 0, 0},
    };
    for (const auto& c : cases) {
        auto cl = parse(c.line);
        // A refusal may come from either step: a parse error is turned into a Status, so the table
        // need not say which step noticed it. A level given without a bus gets bus 0.
        Status filled = cl ? fillLaunchRequest(*cl, kAssets) : Status(Error{cl.error()});
        if (!c.error) {
            ASSERT_TRUE(filled) << c.line << ": " << filled.error();
            EXPECT_EQ(launchRequest().level, c.level) << c.line;
            EXPECT_EQ(launchRequest().bus, c.bus) << c.line;
        } else {
            ASSERT_FALSE(filled) << c.line;
            EXPECT_NE(filled.error().find(c.error), std::string::npos)
                << c.line << ": " << filled.error();
        }
    }
    // The accepted cases above put a level and a bus in the shared request, so finding both empty
    // here shows that old values are not carried over.
    auto none = parse("--headless");
    ASSERT_TRUE(none);
    ASSERT_TRUE(fillLaunchRequest(*none, kAssets));
    EXPECT_FALSE(launchRequest().level) << "no --level: nothing for the menu to consume";
    EXPECT_FALSE(launchRequest().bus);
}

// A launch that cannot go on is told in a message box only to a player's window run: a box
// would hold a test or a script run until someone clicked it.
TEST(LaunchOptions, OnlyAPlayersWindowRunIsToldInAMessageBox) {
    struct Case {
        const char* line;
        bool player;
    } cases[] = {
        {"", true},
        {"--level 3 --bus 1", true},
        {"--data-dir /tmp/d --config /tmp/s.toml", true},
        {"--demo", true},
        {"--headless", false},
        {"--script s.txt", false},
        {"--frames 10", false},
        {"--seconds 5", false},
        {"--fast --frames 3", false},
        {"--screenshot shot.png", false},
        {"prefs list", false},
        {"level check a.json", false},
    };
    // The lines are only parsed, so s.txt, a.json and the paths under /tmp need not exist.
    for (const auto& c : cases) {
        auto cl = parse(c.line);
        ASSERT_TRUE(cl) << c.line << ": " << cl.error();
        EXPECT_EQ(isPlayerWindowRun(*cl), c.player) << c.line;
    }
}

TEST(LaunchOptions, TrafficTakesOneOfItsDensities) {
    struct Case {
        const char* line;
        const char* error;    // nullptr: accepted
        const char* traffic;  // what the run plays
    } cases[] = {
        {"--traffic off", nullptr, "off"},
        {"--traffic busy --headless", nullptr, "busy"},
        {"--headless", nullptr, ""},
        {"--traffic heavy", "--traffic: expected off, light, normal or busy, found 'heavy'", ""},
        {"--traffic", "--traffic needs a value", ""},
    };
    for (const auto& c : cases) {
        auto cl = parse(c.line);
        // Parsing alone refuses a wrong density. Without --traffic the value is empty, which stays
        // distinct from off.
        if (!c.error) {
            ASSERT_TRUE(cl) << c.line << ": " << cl.error();
            EXPECT_EQ(cl->traffic, c.traffic) << c.line;
        } else {
            EXPECT_FALSE(cl) << c.line;
            EXPECT_NE(cl.error().find(c.error), std::string::npos) << c.line << ": " << cl.error();
        }
    }
}

// A level file from anywhere is played as one level past the catalogue's, or in place of the
// level --level names; --watch only makes sense with it.
TEST(LaunchOptions, ALevelFileIsPlayedPastTheCatalogueOrInPlaceOfALevel) {
    const std::string file = kAssets + "/levels/level4.json";
    // With ten levels in the catalogue the file becomes level 10 + 1 = 11. --level 3 puts it in
    // place of level 3 instead, and --level 12 is refused because the file raises the upper bound
    // only to 11.
    struct Case {
        std::string line;
        const char* error;  // nullptr: accepted
        int level;
    } cases[] = {
        {"--level-file " + file, nullptr, 11},
        {"--level-file " + file + " --level 3 --watch", nullptr, 3},
        {"--level-file " + file + " --level 12", "from 1 to 11", 0},
        {"--level-file /no/such/level.json", "--level-file: no file '/no/such/level.json'", 0},
        {"--watch", "--watch: needs --level-file PATH", 0},
    };
    for (const auto& c : cases) {
        auto cl = parse(c.line);
        Status filled = cl ? fillLaunchRequest(*cl, kAssets) : Status(Error{cl.error()});
        if (!c.error) {
            ASSERT_TRUE(filled) << c.line << ": " << filled.error();
            EXPECT_EQ(launchRequest().level, c.level) << c.line;
            ASSERT_TRUE(launchRequest().levelFile) << c.line;
            EXPECT_EQ(launchRequest().levelFile->filename(), "level4.json");
            EXPECT_EQ(launchRequest().watch, c.line.find("--watch") != std::string::npos);
        } else {
            ASSERT_FALSE(filled) << c.line;
            EXPECT_NE(filled.error().find(c.error), std::string::npos)
                << c.line << ": " << filled.error();
        }
    }
    // The request outlives this test, so it is emptied here; a later test in the same process
    // would otherwise find the level file still set.
    launchRequest() = LaunchRequest{};
}

TEST(LaunchOptions, LevelCheckTakesTheFilesToCheck) {
    auto cl = parse("level check a.json b.json");
    ASSERT_TRUE(cl) << cl.error();
    EXPECT_TRUE(cl->levelCheck);
    EXPECT_EQ(cl->levelCheckFiles, (std::vector<std::string>{"a.json", "b.json"}));
    // At least one file is needed after check, and show is not accepted in its place.
    for (const char* bad : {"level check", "level show a.json"})
        EXPECT_FALSE(parse(bad)) << bad;
}

}  // namespace
}  // namespace bw::test
