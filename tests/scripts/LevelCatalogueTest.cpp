// A level added with no code: one more level file and one more entry of the catalogue, in a
// copy of the game's assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/RunBusway.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(BUSWAY_SOURCE_DIR) / "assets";
const std::string kScripts = BUSWAY_SOURCE_DIR "/tests/scripts/catalogue/";

// The game's assets (linked) with level11.json, Hill Road's route under a title, a sentence
// and the dry weather of its own, and the catalogue listing it eleventh.
void elevenLevels(const TempDir& dir) {
    fs::path root = dir.str();
    for (const auto& e : fs::directory_iterator(kAssets)) {
        if (e.path().filename() != "levels")
            fs::create_directory_symlink(e.path(), root / e.path().filename());
    }
    fs::create_directory(root / "levels");
    for (const auto& e : fs::directory_iterator(kAssets / "levels")) {
        if (e.path().filename() != "catalogue.json")
            fs::create_symlink(e.path(), root / "levels" / e.path().filename());
    }
    nlohmann::json level;
    std::ifstream(kAssets / "levels" / "level7.json") >> level;
    level["title"] = "Harbour Loop";
    level["instruction"] = "Round the harbour: a test level of our own.";
    level["weather"] = "dry";
    std::ofstream(root / "levels" / "level11.json") << level.dump(1);
    nlohmann::json catalogue;
    std::ifstream(kAssets / "levels" / "catalogue.json") >> catalogue;
    catalogue["levels"].push_back({{"file", "level11"}});
    std::ofstream(root / "levels" / "catalogue.json") << catalogue.dump(1);
}

TEST(LevelCatalogue, AnEleventhLevelIsAFileAndAnEntry) {
    TempDir assets;
    elevenLevels(assets);
    {
        TempDir data;
        RunResult r = runBusway("--headless --assets " + quoteArg(assets.str()) + " --data-dir " +
                                quoteArg(data.str()) + " --level 11 --script " +
                                quoteArg(kScripts + "level11_play.txt"));
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
    {
        TempDir data;
        RunResult r =
            runBusway("--headless --assets " + quoteArg(assets.str()) + " --data-dir " +
                      quoteArg(data.str()) + " --script " + quoteArg(kScripts + "level11_map.txt"));
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
    // The shipped game has ten.
    RunResult shipped = runBusway("--headless --level 11");
    EXPECT_EQ(shipped.exitCode, 2);
    EXPECT_NE(shipped.output.find("--level: expected a level number from 1 to 10"),
              std::string::npos)
        << shipped.output;
}

// The tutorial of docs/levels.md, as a newcomer follows it: the file checks good and the
// autopilot completes it, played from where it lies as level 11.
TEST(LevelCatalogue, TheTutorialsLevelChecksAndIsCompleted) {
    RunResult check = runBusway("level check " + quoteArg(kScripts + "my_level.json"));
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("my_level.json: good"), std::string::npos) << check.output;
    TempDir data;
    RunResult r = runBusway("--headless --data-dir " + quoteArg(data.str()) + " --level-file " +
                            quoteArg(kScripts + "my_level.json") + " --script " +
                            quoteArg(kScripts + "my_level.txt"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(LevelCatalogue, LevelCheckPassesEveryShippedLevel) {
    std::string files;
    for (const auto& e : fs::directory_iterator(kAssets / "levels")) {
        if (e.path().filename() != "catalogue.json") files += " " + quoteArg(e.path().string());
    }
    RunResult r = runBusway("level check" + files);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("fault"), std::string::npos) << r.output;
}

// Broken files: every fault is printed with its file and its place, and the exit is 1.
TEST(LevelCatalogue, LevelCheckPrintsEveryFaultWithItsPlace) {
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> expected;  // each after "FILE: " (or "FILE" for ":line:")
    } cases[] = {
        {"parse", "{\"title\": \"x\",\n  \"route\": }", {":2:"}},
        {"two_faults",
         R"({"route": {"path": [{"straight": 300}]}, "start": {"at": 12},
             "stops": [{"zone": "Pikc", "at": 100}, {"zone": "Drop", "at": 400}],
             "weather": "snow"})",
         {"stops[0] (Pikc): unknown zone tag \"Pikc\" (known: Pick, Drop, Fueling, CheckFuel, "
          "Check, Light, SetArrows, toolBarrier, MoveBus)",
          "stops[1] (Drop): at 400 m lies beyond the route's end (300 m)",
          "weather: \"weather\" is \"dry\" or \"storm\""}},
        {"no_start",
         R"({"route": {"path": [{"straight": 300}]}, "stops": [{"zone": "Drop", "at": 200}],
             "place": [{"prefab": "pickup_coins", "at": 50}], "intro": {"length": 0}})",
         {"start: the start pose is missing (\"start\": {\"at\": metres})",
          "place[0] (pickup_coins): unknown prefab \"pickup_coins\"",
          "intro: \"length\" should be 1 to 120 s"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string file = dir.str() + "/" + c.name + ".json";
        std::ofstream(file) << c.json;
        RunResult r = runBusway("level check " + quoteArg(file));
        EXPECT_EQ(r.exitCode, 1) << c.name << ":\n" << r.output;
        for (const auto& line : c.expected)
            EXPECT_NE(r.output.find(file + (line[0] == ':' ? line : ": " + line)),
                      std::string::npos)
                << c.name << ": " << line << "\n"
                << r.output;
        EXPECT_NE(r.output.find("1 of 1 level files have faults"), std::string::npos) << r.output;
    }
}

}  // namespace
}  // namespace bw::test
