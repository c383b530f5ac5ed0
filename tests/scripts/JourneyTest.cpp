// The whole game played headless from a fresh data directory by the journey script that
// `busway --demo` also plays: consent, profile, garage, level map and levels 1 to 10.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/RunBusway.h"
#include "support/CatalogueCount.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

const std::string kJourney = BUSWAY_SOURCE_DIR "/assets/scripts/journey.txt";

std::string prefs(const std::string& dataDir) {
    return runBusway("prefs list --data-dir " + quoteArg(dataDir)).output;
}

bool holds(const std::string& listing, const std::string& key, const std::string& value) {
    return listing.find(key + "\tint\t" + value + "\n") != std::string::npos;
}

TEST(Journey, TheWholeGamePlaysFromAFreshDataDirectory) {
    TempDir data;
    RunResult r = runBusway("--headless --data-dir " + quoteArg(data.str()) + " --script " +
                            quoteArg(kJourney));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("ad viewer: closed the rewarded ad"), std::string::npos);
    std::string stored = prefs(data.str());
    // Ten levels at 1000 and ten rewarded +1000, less the fuel (1000) and bus 1 (2000).
    EXPECT_TRUE(holds(stored, "Coin", "17000")) << stored;
    EXPECT_TRUE(holds(stored, "levels", "10")) << stored;
    EXPECT_TRUE(holds(stored, "Car", "1")) << stored;
    EXPECT_TRUE(holds(stored, "Car1", "1")) << stored;
}

// The game's assets, with level 4's road blocked by a wall between its first and second
// stops: the autopilot cannot reach the second stop.
void blockedAssets(const TempDir& dir) {
    fs::path root = dir.str();
    fs::path assets = fs::path(BUSWAY_SOURCE_DIR) / "assets";
    for (const auto& e : fs::directory_iterator(assets)) {
        std::string name = e.path().filename().string();
        if (name != "prefabs" && name != "levels")
            fs::create_directory_symlink(e.path(), root / name);
    }
    for (const char* sub : {"prefabs", "levels"}) {
        fs::create_directory(root / sub);
        for (const auto& e : fs::directory_iterator(assets / sub))
            if (e.path().filename() != "level4.json")
                fs::create_symlink(e.path(), root / sub / e.path().filename());
    }
    fs::copy_file(BUSWAY_SOURCE_DIR "/tests/scripts/fixtures/prefabs/test_roadblock.json",
                  root / "prefabs" / "test_roadblock.json");
    nlohmann::json level;
    std::ifstream(assets / "levels" / "level4.json") >> level;
    level["place"].push_back({{"prefab", "test_roadblock"}, {"name", "Roadblock"}, {"at", 380}});
    std::ofstream(root / "levels" / "level4.json") << level.dump(1);
}

TEST(Journey, AStopTheAutopilotCannotReachFailsNamingTheLevelAndTheStop) {
    TempDir assets, data;
    blockedAssets(assets);
    RunResult r = runBusway("--headless --assets " + quoteArg(assets.str()) + " --data-dir " +
                            quoteArg(data.str()) + " --script " + quoteArg(kJourney));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("level 4, leg 2: to the stop Pick2: drive-path: drive-path "
                            "Levels/Level4/Route/Leg2: not there after 240 s"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(holds(prefs(data.str()), "levels", "4")) << "levels 1 to 3 were completed";
}

TEST(Journey, TheDemoPlaysTheJourneyInItsOwnDataDirectory) {
    TempDir data;
    // The player's own progress, which the demo must leave alone.
    ASSERT_EQ(runBusway("prefs set levels 7 --data-dir " + quoteArg(data.str())).exitCode, 0);
    fs::create_directories(fs::path(data.str()) / "demo");
    RunResult refused = runBusway("--headless --demo --data-dir " + quoteArg(data.str()));
    EXPECT_EQ(refused.exitCode, 1) << "a demo folder the demo did not make is kept";
    EXPECT_NE(refused.output.find("is not a demo data directory"), std::string::npos)
        << refused.output;
    fs::remove(fs::path(data.str()) / "demo");

    // The first minute of it: the first start, the profile, into level 1 (the whole journey
    // is the test above).
    RunResult r = runBusway("--headless --demo --seconds 60 --data-dir " + quoteArg(data.str()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string demo = prefs(data.str() + "/demo");
    EXPECT_NE(demo.find("PlayerName\tstring\tSam Driver"), std::string::npos) << demo;
    EXPECT_TRUE(holds(prefs(data.str()), "levels", "7")) << "the player's own store is untouched";
    // A second demo starts from the first start again.
    RunResult again = runBusway("--headless --demo --seconds 2 --data-dir " + quoteArg(data.str()));
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(prefs(data.str() + "/demo").find("PlayerName"), std::string::npos)
        << "2 s in, the new demo has not typed the name yet";

    RunResult bad = runBusway("--headless --demo --level 3");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--demo: plays its own journey; it takes no --level"),
              std::string::npos)
        << bad.output;
}

// Each level on its own, as `busway --level N --bus B` starts it, with the four buses in
// turn (the journey drives buses 0 and 1 only).
class LevelFromTheCommandLine : public ::testing::TestWithParam<int> {};

TEST_P(LevelFromTheCommandLine, TheLevelScriptCompletesIt) {
    const int level = GetParam(), bus = (level - 1) % 4;
    TempDir data;
    std::string script = std::string(BUSWAY_SOURCE_DIR "/tests/scripts/levels/level") +
                         std::to_string(level) + ".txt";
    RunResult r = runBusway("--headless --data-dir " + quoteArg(data.str()) + " --level " +
                            std::to_string(level) + " --bus " + std::to_string(bus) + " --script " +
                            quoteArg(script));
    EXPECT_EQ(r.exitCode, 0) << "level " << level << ", bus " << bus << ":\n" << r.output;
    EXPECT_NE(r.output.find("autopilot: 'Bus" + std::to_string(bus) + "' stopped"),
              std::string::npos)
        << "bus " << bus << " drove";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFromTheCommandLine,
                         ::testing::Range(1, shippedLevelCount() + 1));

}  // namespace
}  // namespace bw::test
