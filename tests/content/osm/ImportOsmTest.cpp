// Levels made from the small hand-made extracts beside this file: each imports to the level
// its map describes, or is refused with a message naming the route, the way and the node.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "content/levels/LevelFile.h"
#include "content/osm/LevelFromMap.h"
#include "platform/osm/OsmFile.h"

namespace bw::osm {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kExtracts = fs::path(BUSWAY_SOURCE_DIR) / "tests/content/osm/extracts";
const fs::path kPrefabs = fs::path(BUSWAY_SOURCE_DIR) / "assets/prefabs";

Extract read(const std::string& name) {
    auto e = readExtract(kExtracts / name);
    EXPECT_TRUE(e) << e.error();
    return e ? *e : Extract{};
}

Result<ImportedLevel> import(const std::string& file, const std::string& route,
                             const std::string& from = "", const std::string& to = "") {
    return levelFromExtract(read(file), ImportOptions{route, from, to});
}

// The imported level as the game reads it: no faults.
levels::LevelSpec checked(const ImportedLevel& made) {
    levels::LevelSpec spec;
    auto faults = levels::checkLevel(made.level, "imported.json", kPrefabs, spec);
    EXPECT_TRUE(faults.empty()) << faults.front();
    return spec;
}

// The route's points (the `points` piece of the path).
std::vector<Vec2> routePoints(const json& level) {
    std::vector<Vec2> out;
    for (const json& piece : level["route"]["path"])
        if (piece.contains("points"))
            for (const json& p : piece["points"])
                out.push_back({p[0].get<float>(), p[1].get<float>()});
    return out;
}

bool passesNear(const std::vector<Vec2>& points, Vec2 place, float within = 0.5f) {
    for (Vec2 p : points)
        if (glm::length(p - place) < within) return true;
    return false;
}

// Station Road north for 600 m (three lanes, 40 km/h), then right into Market Street; Mill
// Lane crosses it at 300 m, Church Walk leaves to the left at 450 m.
TEST(ImportOsm, ATownRouteBecomesItsLevel) {
    auto made = import("town_route.osm", "7");
    ASSERT_TRUE(made) << made.error();
    const json& l = made->level;
    EXPECT_EQ(l["title"], "Line 7: Station - Market");
    EXPECT_EQ(l["road"]["width"], 10);  // 3 lanes of 3.25 m
    EXPECT_EQ(l["speedLimit"], 40);
    // The start 40 m before the first node, heading north along Station Road.
    EXPECT_EQ(l["route"]["heading"], 0);
    EXPECT_EQ(l["route"]["origin"], json::array({0, -40}));
    EXPECT_TRUE(passesNear(routePoints(l), {0, 600}));
    EXPECT_TRUE(passesNear(routePoints(l), {300, 600}));

    // Stops by distance along the road: the corner into Market Street is rounded with a
    // radius of 30 m, 60 m of corner driven as a quarter circle.
    const json& stops = l["stops"];
    ASSERT_EQ(stops.size(), 3u);
    struct Stop {
        const char* name;
        const char* zone;
        float at;
    } want[] = {{"Station", "Pick", 40 + 60},
                {"Mill Lane", "Pick", 40 + 380},
                {"Market", "Drop", 40 + 600 + 250 - (60 - 30 * 3.14159265f / 2)}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stops[i]["name"], want[i].name);
        EXPECT_EQ(stops[i]["zone"], want[i].zone);
        EXPECT_NEAR(stops[i]["at"].get<float>(), want[i].at, 0.5f) << want[i].name;
    }
    // Mill Lane both ways, Church Walk to the left; the footway is no street.
    const json& junctions = l["route"]["junctions"];
    ASSERT_EQ(junctions.size(), 2u);
    EXPECT_NEAR(junctions[0]["at"].get<float>(), 340, 0.5f);
    EXPECT_EQ(junctions[0]["arms"], json::array({"left", "right"}));
    EXPECT_NEAR(junctions[1]["at"].get<float>(), 490, 0.5f);
    EXPECT_EQ(junctions[1]["arms"], json::array({"left"}));

    levels::LevelSpec spec = checked(*made);
    EXPECT_NEAR(spec.route.length(), want[2].at + 50 + 25, 0.5f);
}

TEST(ImportOsm, BuildingsTakeTheirHeightsAndWhatStandsOnTheRoadIsLeftOut) {
    auto made = import("town_route.osm", "7");
    ASSERT_TRUE(made) << made.error();
    const json& map = made->level["map"];
    // height=12; building:levels=4 (3 m a floor and the roof); a house by its kind. The one
    // across Station Road is left out.
    ASSERT_EQ(map["buildings"].size(), 3u);
    EXPECT_EQ(map["buildings"][0]["height"], 12);
    EXPECT_EQ(map["buildings"][1]["height"], 13);
    EXPECT_EQ(map["buildings"][2]["height"], 7);
    EXPECT_EQ(made->town.onTheRoad, 1u);
    ASSERT_EQ(map["areas"].size(), 2u);
    EXPECT_EQ(map["areas"][0]["kind"], "park");
    EXPECT_EQ(map["areas"][1]["kind"], "water");
    // The row of trees, 40 m, a tree every 8 m; the single tree in the road is left out.
    EXPECT_EQ(map["trees"].size(), 6u);
    EXPECT_EQ(map["lamps"].size(), 2u);
    EXPECT_EQ(buildingHeight({{"building", "yes"}, {"height", "21.5 m"}}), 21.5f);
    EXPECT_EQ(buildingHeight({{"building", "garage"}}), 3);
    EXPECT_EQ(buildingHeight({{"building", "yes"}, {"height", "tall"}}), 8);
}

// The same route with its ways listed Market Street first and the second Station Road way
// drawn from north to south.
TEST(ImportOsm, WaysOutOfOrderOrReversedMakeTheSameRoute) {
    auto straight = import("town_route.osm", "7");
    auto shuffled = import("town_route_shuffled.osm", "7");
    ASSERT_TRUE(straight) << straight.error();
    ASSERT_TRUE(shuffled) << shuffled.error();
    EXPECT_EQ(shuffled->level["route"], straight->level["route"]);
    EXPECT_EQ(shuffled->level["stops"], straight->level["stops"]);
}

// A one-way roundabout: in from the south, round it anticlockwise (its own direction) to the
// east exit a quarter of the way, or to the west exit three quarters of the way past the
// north.
TEST(ImportOsm, ARoundaboutIsDrivenRoundInItsOwnDirection) {
    const Vec2 north{0, 220};
    auto east = import("roundabout.osm", "R1");
    ASSERT_TRUE(east) << east.error();
    EXPECT_FALSE(passesNear(routePoints(east->level), north));
    EXPECT_EQ(east->level["stops"].back()["name"], "East");
    checked(*east);
    auto west = import("roundabout.osm", "R2");
    ASSERT_TRUE(west) << west.error();
    EXPECT_TRUE(passesNear(routePoints(west->level), north));
    EXPECT_TRUE(passesNear(routePoints(west->level), {20, 200}));
    checked(*west);
}

TEST(ImportOsm, AKinkIsSmoothedAway) {
    auto made = import("corners.osm", "K");
    ASSERT_TRUE(made) << made.error();
    EXPECT_GE(made->smoothed, 1u);
    for (Vec2 p : routePoints(made->level))
        EXPECT_LT(std::abs(p.x), 0.5f) << p.y;
    checked(*made);
}

TEST(ImportOsm, RoutesThatCannotBeDrivenAreRefusedWithTheWayAndNode) {
    struct Case {
        const char* file;
        const char* route;
        const char* message;
    } cases[] = {
        {"one_way_pair.osm", "W",
         "route W \"Wrong Way\" (r5): way w62 (Down Street) is one-way and the route runs "
         "against it from node n1100 to node n1101"},
        {"missing_stop.osm", "M",
         "route M \"Missing Stop\" (r6): stop node n1499 (member 2, role stop) is not in the "
         "extract"},
        {"corners.osm", "H",
         "route Hairpin: way w82 (Hairpin Lane), node n1601: a corner of 124 degrees with room "
         "for a radius of 3.1 m; the road needs 7.0 m"},
        {"town_route.osm", "99",
         "route \"99\": no bus route has that ref, name or id (the extract's: 7 \"Line 7: "
         "Station - Market\" (r1))"},
    };
    for (const Case& c : cases) {
        auto made = import(c.file, c.route);
        ASSERT_FALSE(made) << c.route;
        EXPECT_NE(made.error().find(c.message), std::string::npos)
            << c.route << ": " << made.error();
    }
    // Its partner the right way round imports, in one way or in two listed north half first
    // (joined from the north, turned round by its stops).
    for (const char* route : {"U", "U2"}) {
        auto up = import("one_way_pair.osm", route);
        ASSERT_TRUE(up) << route << ": " << up.error();
        EXPECT_EQ(up->level["route"]["heading"], 0) << route;
        checked(*up);
    }
}

TEST(ImportOsm, ARouteIsFoundByRefNameOrId) {
    for (const char* selector : {"7", "line 7: station - market", "r1", "1"}) {
        auto made = import("town_route.osm", selector);
        EXPECT_TRUE(made) << selector << ": " << made.error();
    }
    // "R2" is the route of that ref before relation 2.
    auto r2 = import("roundabout.osm", "R2");
    ASSERT_TRUE(r2) << r2.error();
    EXPECT_EQ(r2->title, "Ring West");
}

TEST(ImportOsm, FromAndToTakeAPartOfTheRoute) {
    auto made = import("town_route.osm", "7", "Mill Lane", "market");
    ASSERT_TRUE(made) << made.error();
    const json& stops = made->level["stops"];
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0]["name"], "Mill Lane");
    EXPECT_EQ(stops[1]["name"], "Market");
    checked(*made);
    auto unknown = import("town_route.osm", "7", "Nowhere", "");
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.error().find("no stop \"Nowhere\" (its stops: Station, Mill Lane, Market)"),
              std::string::npos)
        << unknown.error();
}

// The same town written as .osm.pbf by libosmium's writer makes the same level.
TEST(ImportOsm, APbfExtractImportsAsItsXmlDoes) {
    Extract xml = read("town_route.osm");
    const fs::path pbf =
        fs::temp_directory_path() / ("busway-import-" + std::to_string(::getpid()) + ".osm.pbf");
    ASSERT_TRUE(writeExtract(pbf, xml));
    auto fromPbf = readExtract(pbf);
    std::error_code ec;
    fs::remove(pbf, ec);
    ASSERT_TRUE(fromPbf) << fromPbf.error();
    auto a = levelFromExtract(xml, {"7", "", ""});
    auto b = levelFromExtract(*fromPbf, {"7", "", ""});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->level, a->level);
}

}  // namespace
}  // namespace bw::osm
