// Level files that must be refused, each with the message that names the file and the place.
#include <gtest/gtest.h>

#include <string>

#include "content/levels/LevelFile.h"
#include "platform/core/SceneBuilder.h"
#include "support/TempAssets.h"

namespace bw::levels {
namespace {

// Feeds level JSON to the reader and checks what comes back: a spec with the right values, or
// messages that name the file, the place and the fault. Small levels are put together by level()
// from the route, start and stops below, and later tests read the shipped files under
// BUSWAY_SOURCE_DIR. parseLevel takes JSON that is already parsed, with a name to use in messages.
// readLevelFile takes a path, so it meets syntax faults as well, and checkLevel returns the whole
// list of faults. The prefabs folder goes into these calls because zone tags and prefab names are
// checked as part of reading.
const std::string kPrefabs = BUSWAY_SOURCE_DIR "/assets/prefabs";

// A small good level; each case below breaks one thing in it.
std::string level(const std::string& route, const std::string& start, const std::string& stops,
                  const std::string& rest = "") {
    // The route and stops are bare JSON values, while start and rest must bring their own leading
    // comma. That lets an empty string drop the key and still leave valid JSON, as the missing
    // start pose case does.
    return R"({"route": )" + route + start + R"(, "stops": )" + stops + rest + "}";
}
// The length is 200 + 30 * pi / 2 + 100, about 347.1 m. The expected messages quote it as 347 m,
// and the distances in the cases below are chosen around it, so a change here must be carried into
// them.
const std::string kRoute =
    R"({"path": [{"straight": 200}, {"turn": 90, "radius": 30}, {"straight": 100}]})";
const std::string kStart = R"(, "start": {"at": 10})";
// Both stops lie on the route, after the start at 10 m and in rising order, and the last has the
// tag Drop. The reader insists on these rules, so a case that replaces this list should break only
// one of them.
const std::string kStops = R"([{"zone": "Pick", "at": 80}, {"zone": "Drop", "at": 250}])";

TEST(LevelFile, AGoodLevelReadsWithItsLengthLegsAndZones) {
    // The zone at 150 m goes under its own key and not among the stops, so the spec must still
    // hold exactly two stops.
    auto doc = nlohmann::json::parse(
        level(kRoute, kStart, kStops, R"(, "zones": [{"zone": "Light", "at": 150}])"));
    auto spec = parseLevel(doc, "good.json", kPrefabs);
    ASSERT_TRUE(spec) << spec.error();
    EXPECT_NEAR(spec->route.length(), 200 + 30 * 3.14159f / 2 + 100, 0.01f);
    ASSERT_EQ(spec->stops.size(), 2u);
    EXPECT_EQ(spec->stops[0].prefab, "zone_pick");
    EXPECT_EQ(spec->zones[0].prefab, "zone_light");
    // The end of the right turn: heading 90, 30 m to the right of the straight's end.
    RoutePose end = spec->route.at(200 + 30 * 3.14159265f / 2);
    // The route sets off from x 0, z 0 along z. The turn's centre is therefore at x 30, z 200, and
    // a quarter circle about it ends at x 30, z 200 + 30 = 230.
    EXPECT_NEAR(end.heading, 90, 0.01f);
    EXPECT_NEAR(end.position.x, 30, 0.05f);
    EXPECT_NEAR(end.position.z, 230, 0.05f);
}

struct BadCase {
    const char* what;
    // Raw text and not parsed JSON, so that a case can hold a syntax error.
    std::string text;
    const char* message;  // must appear in the error
};

TEST(LevelFile, BadFilesAreRefusedNamingThePlace) {
    // A message may be just a part of the full error, cut off before its end or without the file
    // name in front. Where a distance is quoted it follows from the case: ten copies 10 m apart
    // from 300 m put the last at 300 + 9 * 10 = 390 m, past the end at 347 m.
    const std::vector<BadCase> cases = {
        {"bad syntax", R"({"route": {"path": [}})", "bad.json:1:"},
        {"stop beyond the end",
         level(kRoute, kStart, R"([{"zone": "Pick", "at": 80}, {"zone": "Drop", "at": 900}])"),
         "bad.json: stops[1] (Drop): at 900 m lies beyond the route's end (347 m)"},
        {"unknown zone tag",
         level(kRoute, kStart, R"([{"zone": "Pikc", "at": 80}, {"zone": "Drop", "at": 250}])"),
         "bad.json: stops[0] (Pikc): unknown zone tag \"Pikc\""},
        {"unknown prefab",
         level(kRoute, kStart, kStops, R"(, "place": [{"prefab": "scenery_nothing", "at": 20}])"),
         "bad.json: place[0] (scenery_nothing): unknown prefab \"scenery_nothing\""},
        {"prefab name leaving the folder",
         level(kRoute, kStart, kStops, R"(, "place": [{"prefab": "../scenes/level", "at": 20}])"),
         "unknown prefab \"../scenes/level\""},
        {"missing start pose", level(kRoute, "", kStops),
         "bad.json: start: the start pose is missing"},
        {"no final stop", level(kRoute, kStart, R"([{"zone": "Pick", "at": 80}])"),
         "bad.json: stops[0]: the last stop should be the final stop (zone \"Drop\")"},
        {"stops out of order",
         level(
             kRoute, kStart,
             R"([{"zone": "Pick", "at": 200}, {"zone": "Pick", "at": 100}, {"zone": "Drop", "at": 250}])"),
         "bad.json: stops[1] (Pick): lies before or too near the stop before it"},
        {"turn too tight",
         level(R"({"path": [{"straight": 100}, {"turn": 90, "radius": 3}]})", kStart, kStops),
         "bad.json: route.path[1]: radius 3 m is tighter than the road allows"},
        {"a turn of more than half a circle",
         level(R"({"path": [{"straight": 100}, {"turn": 200, "radius": 30}]})", kStart, kStops),
         "bad.json: route.path[1]: \"turn\" is 200; a turn is -180 to 180 degrees, not 0"},
        {"a turn of nothing",
         level(R"({"path": [{"straight": 100}, {"turn": 0, "radius": 30}]})", kStart, kStops),
         "bad.json: route.path[1]: \"turn\" is 0; a turn is"},
        {"misspelt key",
         level(kRoute, kStart, kStops, R"(, "scenery": [{"kind": "trees", "evrey": 10}])"),
         "bad.json: scenery[0]: unknown key \"evrey\""},
        {"unknown scenery kind",
         level(kRoute, kStart, kStops, R"(, "scenery": [{"kind": "castles"}])"),
         "bad.json: scenery[0]: unknown kind \"castles\""},
        {"no route", R"({"start": {"at": 1}, "stops": []})",
         "bad.json: route: the route is missing"},
        {"wrong kind of value", level(kRoute, R"(, "start": {"at": "ten"})", kStops),
         "bad.json: start: \"at\" should be a number"},
        {"start beyond the end", level(kRoute, R"(, "start": {"at": 400})", kStops),
         "bad.json: start: at 400 m lies beyond"},
        {"repeated copies run past the end",
         level(kRoute, kStart, kStops,
               R"(, "place": [{"prefab": "pickup_coin", "at": 300, "count": 10, "every": 10}])"),
         "(its last copy): at 390 m lies beyond"},
        // Values that once built geometry until memory ran out, or wrapped when converted.
        {"an arc of endless length",
         level(R"({"path": [{"straight": 100}, {"turn": 45, "radius": 2147483648}]})", kStart,
               kStops),
         "bad.json: route.path[1]: \"radius\" is 2147483648, outside -1000000 to 1000000"},
        {"a path longer than any level",
         level(R"({"path": [{"straight": 900000}, {"straight": 900000}]})", kStart, kStops),
         "bad.json: route: the path is 1800000 m long, longer than 20000 m"},
        {"a number beyond float", level(kRoute, R"(, "start": {"at": 1e39})", kStops),
         "bad.json: start: \"at\" is 1e+39, outside -1000000 to 1000000"},
        {"a place beyond float",
         level(R"({"origin": [1e39, 0], "path": [{"straight": 400}]})", kStart, kStops),
         "bad.json: route: \"origin\" should be [x, z], each within -1000000 to 1000000"},
        {"a count that does not fit",
         level(kRoute, kStart, kStops,
               R"(, "place": [{"prefab": "pickup_coin", "at": 30, "count": 1e30}])"),
         "\"count\" is 1e+30, outside -1000000 to 1000000"},
        {"scenery from far before the start",
         level(kRoute, kStart, kStops, R"(, "scenery": [{"kind": "water", "from": -900000}])"),
         "bad.json: scenery[0] (water): \"from\" -900000 m lies before the route's start"},
        {"haze starting past its end",
         level(kRoute, kStart, kStops, R"(, "look": {"fogStart": 400, "fogEnd": 300})"),
         "bad.json: look: \"fogStart\" is 400, outside 0 to below fogEnd (300)"},
        {"a colour beyond float",
         level(kRoute, kStart, kStops,
               R"(, "scenery": [{"kind": "trees", "colors": [[1e39, 0, 0]]}])"),
         "scenery[0] (trees).colors: a colour is \"#rrggbb\" or [r, g, b]"},
    };
    for (const BadCase& c : cases) {
        // A new folder for each case, so that no case can read the file of the one before.
        test::TempAssets dir;
        // The text goes through a real file because parsing the bad syntax case here would throw
        // before the reader saw it.
        dir.write("levels/bad.json", c.text);
        auto spec = readLevelFile(dir.dir() / "levels/bad.json", kPrefabs);
        EXPECT_FALSE(spec) << c.what;
        const std::string& err = spec.error();
        // Messages name the file by its path; compare from its name on.
        std::string shortErr = err.substr(std::min(err.size(), err.find("bad.json")));
        // If the error doesn't hold the file's name, find gives npos, the min turns that into the
        // error's size, and the shortened text is empty. The search then fails and prints the full
        // error, where substr with npos would have thrown.
        EXPECT_NE(shortErr.find(c.message), std::string::npos) << c.what << ": " << err;
    }
}

TEST(LevelFile, EveryShippedLevelReads) {
    for (int n = 1; n <= 10; ++n) {
        auto file =
            std::string(BUSWAY_SOURCE_DIR "/assets/levels/level") + std::to_string(n) + ".json";
        auto spec = readLevelFile(file, kPrefabs);
        // An assertion that ends the test, since the lines after it look inside the spec.
        ASSERT_TRUE(spec) << spec.error();
        EXPECT_GE(spec->stops.size(), 3u) << file;
        EXPECT_EQ(spec->stops.back().tag, "Drop") << file;
        EXPECT_FALSE(spec->instruction.empty()) << file;
    }
}

// The mesh key covers everything the meshes are built from: the same file keeps its key, a
// change to the road, the look, the route or the scenery gives a new one, and a change to
// what no mesh shows (the title, the sentence, the intro, the weather) keeps it.
TEST(LevelFile, TheMeshKeyChangesWithWhatTheMeshesAreBuiltFrom) {
    nlohmann::json base;
    ASSERT_TRUE(SceneBuilder::readJson(BUSWAY_SOURCE_DIR "/assets/levels/level1.json", base));
    auto key = [](const nlohmann::json& doc) {
        auto spec = parseLevel(doc, "level1.json", kPrefabs);
        // A refused level yields key 0, which would pass for a changed key in the edits below.
        // This check keeps an edit that breaks the file from counting as new meshes. It can't be
        // an ASSERT, which returns no value from a lambda that must return one.
        EXPECT_TRUE(spec) << spec.error();
        return spec ? spec->geometryKey : 0;
    };
    const size_t original = key(base);
    EXPECT_EQ(key(base), original) << "the same file, the same meshes";
    struct Edit {
        const char* what;
        const char* pointer;  // a JSON pointer into the file
        // Held as JSON so that one table can carry numbers, texts and booleans.
        nlohmann::json value;
        bool newMeshes;
    } edits[] = {
        {"a wider pavement", "/road/pavement", 4.5, true},
        {"a new asphalt colour", "/road/asphalt", "#202028", true},
        {"a solid centre line", "/road/centreSolid", true, true},
        {"another ground colour", "/look/ground", "#556b2f", true},
        {"a night look", "/look/night", true, true},
        {"a longer last straight", "/route/path/6/straight", 300, true},
        {"another scenery seed", "/scenery/0/seed", 99, true},
        {"a stop moved", "/stops/1/at", 720, true},
        {"another title", "/title", "Old Town Two", false},
        {"another sentence", "/instruction", "Drive.", false},
        {"the storm", "/weather", "storm", false},
        {"a longer intro", "/intro/length", 40, false},
    };
    for (const Edit& e : edits) {
        // A fresh copy for each edit; otherwise the edits would add up and the later ones that
        // should keep the key would differ from the original.
        nlohmann::json doc = base;
        // Indexing with a JSON pointer creates a missing object key, so an edit may set something
        // the file leaves out.
        doc[nlohmann::json::json_pointer(e.pointer)] = e.value;
        EXPECT_EQ(key(doc) != original, e.newMeshes) << e.what;
    }
}

// The opening, the weather and the word are the level file's own.
TEST(LevelFile, TheOpeningWeatherAndWordAreTheFilesOwn) {
    struct Want {
        int level;
        // When false, the length, ends and showInstruction columns are fillers that no check
        // reads.
        bool intro;
        float length;
        const char* ends;
        bool showInstruction;
        const char* weather;
        const char* word;  // "" for none
    } wants[] = {
        {1, true, 34.0f, "cutscene", false, "dry", "STARS"},
        {2, true, 28.0f, "cutscene", false, "dry", "BUS"},
        {3, true, 34.8f, "skip", true, "dry", "MOON"},
        {5, true, 31.0f, "skip", false, "dry", "COACH"},
        {6, false, 0, "", false, "storm", ""},
        {9, false, 0, "", false, "dry", ""},
        {10, false, 0, "", false, "storm", ""},
    };
    for (const Want& w : wants) {
        auto spec = readLevelFile(std::string(BUSWAY_SOURCE_DIR "/assets/levels/level") +
                                      std::to_string(w.level) + ".json",
                                  kPrefabs);
        ASSERT_TRUE(spec) << spec.error();
        // Must end the test on a mismatch, because the block below reads the intro whenever the
        // table expects one.
        ASSERT_EQ(spec->intro.has_value(), w.intro) << w.level;
        if (w.intro) {
            EXPECT_FLOAT_EQ(spec->intro->length, w.length) << w.level;
            EXPECT_EQ(spec->intro->ends, w.ends) << w.level;
            EXPECT_EQ(spec->intro->showInstruction, w.showInstruction) << w.level;
            EXPECT_FALSE(spec->intro->shots.empty()) << w.level;
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the first caption begins with, say, "Level 5".
            EXPECT_EQ(spec->intro->captions.at(0).text.rfind("Level " + std::to_string(w.level), 0),
                      0u)
                << w.level;
        }
        EXPECT_EQ(spec->weather, w.weather) << w.level;
        EXPECT_EQ(spec->letters ? spec->letters->word : "", w.word) << w.level;
    }
}

// A file with several faults names each of them, not only the first.
TEST(LevelFile, EveryFaultIsNamed) {
    // Four faults in two separate parts of the file: a turn of 0, a straight of -4 m, an unknown
    // ending and an unknown shot kind.
    auto doc = nlohmann::json::parse(level(
        R"({"path": [{"straight": 200}, {"turn": 0, "radius": 30}, {"straight": -4}]})", kStart,
        kStops, R"(, "intro": {"length": 30, "ends": "never", "shots": [{"kind": "zoom"}]})"));
    LevelSpec spec;
    auto faults = checkLevel(doc, "bad.json", kPrefabs, spec);
    const std::vector<std::string> expected = {
        "bad.json: route.path[1]: \"turn\" is 0; a turn is -180 to 180 degrees, not 0",
        "bad.json: route.path[2]: a straight piece is longer than 0 m",
        "bad.json: intro: \"ends\" is \"cutscene\" or \"skip\"",
        "bad.json: intro.shots[0]: \"kind\" is flyover, orbit or track",
    };
    // Compares the whole list, so order and wording count and an extra message fails too. With two
    // pieces refused only 200 m of good path remains, yet the stop at 250 m must not add a fault
    // that merely follows from the others.
    EXPECT_EQ(faults, expected);
}

}  // namespace
}  // namespace bw::levels
