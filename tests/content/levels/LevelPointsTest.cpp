// The `points` route piece and the `map` key: a route through map points built as straights
// and rounded corners, and buildings, areas, trees and lamps at places of their own.
#include <gtest/gtest.h>

#include <string>

#include "content/levels/LevelFile.h"
#include "content/levels/MapScenery.h"
#include "content/levels/Scenery.h"

namespace bw::levels {
namespace {

const std::string kPrefabs = BUSWAY_SOURCE_DIR "/assets/prefabs";

std::string withPath(const std::string& path, const std::string& rest = "") {
    return R"({"route": {"path": )" + path + R"(}, "start": {"at": 10},
              "stops": [{"zone": "Pick", "at": 60}, {"zone": "Drop", "at": 150}])" +
           rest + "}";
}

// Round a block: 200 m north, 150 m east, 100 m south; each corner rounded as widely as the
// segments leave room for, up to the radius asked for.
TEST(LevelPoints, ARouteThroughPointsPassesEachCornerRounded) {
    auto spec = parseLevel(nlohmann::json::parse(withPath(
                               R"([{"points": [[0, 0], [0, 200], [150, 200], [150, 100]],
                                    "radius": 20}])")),
                           "points.json", kPrefabs);
    std::string err = spec ? std::string() : spec.error();
    ASSERT_TRUE(spec) << err;
    // Two right turns of 90 degrees, each 20 m of corner driven as a quarter circle.
    const float corner = 2 * 20 - 20 * 3.14159265f / 2;
    EXPECT_NEAR(spec->route.length(), 200 + 150 + 100 - 2 * corner, 0.05f);
    RoutePose end = spec->route.at(spec->route.length());
    EXPECT_NEAR(end.position.x, 150, 0.05f);
    EXPECT_NEAR(end.position.z, 100, 0.05f);
    EXPECT_NEAR(end.heading, 180, 0.01f);
    // A corner comes within r (sqrt 2 - 1) of its point: 8.3 m for 20 m.
    EXPECT_NEAR(spec->route.distanceTo({0, 0, 200}), 20 * (1.41421356f - 1), 0.1f);
    ASSERT_EQ(spec->pieces.size(), 5u);
    EXPECT_EQ(spec->pieces[1].turn, 90);
    EXPECT_EQ(spec->pieces[1].radius, 20);
}

TEST(LevelPoints, PointsFollowOnFromThePiecesBeforeAndCarryHeights) {
    auto spec = parseLevel(
        nlohmann::json::parse(
            withPath(R"([{"straight": 50}, {"points": [[0, 50], [0, 150, 4.05], [0, 250]]}])")),
        "heights.json", kPrefabs);
    std::string err = spec ? std::string() : spec.error();
    ASSERT_TRUE(spec) << err;
    EXPECT_NEAR(spec->route.length(), 250, 0.05f);
    // From the route's 0.05 m at 50 m up to 4.05 m at 150 m, and level from there.
    EXPECT_NEAR(spec->route.at(150).position.y, 4.05f, 0.01f);
    EXPECT_NEAR(spec->route.at(240).position.y, 4.05f, 0.01f);
    EXPECT_NEAR(spec->route.at(20).position.y, 0.05f, 0.01f);
}

TEST(LevelPoints, FaultyPointsAreRefusedNamingThePoint) {
    struct Case {
        const char* path;
        const char* message;
    } cases[] = {
        {R"([{"points": [[0, 0], [30, 100]]}])",
         "route.path[0]: point 1 ([30.0, 100.0]): lies 17 degrees off the route's heading "
         "there (0); the first segment sets off along it"},
        {R"([{"points": [[0, 0], [0, 100], [4, 104], [4, 200]]}])",
         "route.path[0]: point 1 ([0.0, 100.0]): a corner of 45 degrees with room for a radius "
         "of 6.8 m; the road needs 8.0 m"},
        {R"([{"points": [[0, 0], [0, 100], [0.5, 20]]}])",
         "route.path[0]: point 1 ([0.0, 100.0]): turns back on itself (180 degrees)"},
        {R"([{"points": [[0, 0], [0, 100, 20]]}])",
         "route.path[0]: point 1 ([0.0, 100.0]): climbs more than 12 in 100 from the point "
         "before"},
        {R"([{"points": [[0, 0], [0, "far"]]}])",
         "route.path[0]: points[1] should be [x, z] or [x, z, height]"},
        {R"([{"points": [[0, 0], [0, 100]], "straight": 20}])",
         "route.path[0]: a points piece has no \"straight\""},
        {R"([{"points": [[0, 0]]}])",
         "route.path[0]: a points piece lists at least one point past where the route is"},
    };
    for (const Case& c : cases) {
        auto spec = parseLevel(nlohmann::json::parse(withPath(c.path)), "bad.json", kPrefabs);
        std::string err = spec ? std::string() : spec.error();
        EXPECT_FALSE(spec) << c.path;
        EXPECT_NE(err.find(std::string("bad.json: ") + c.message), std::string::npos)
            << c.path << "\n"
            << err;
    }
}

const std::string kMap = R"(, "map": {
    "buildings": [{"outline": [[10, 20], [25, 20], [25, 35], [10, 35]], "height": 12,
                   "color": "#aa8866"},
                  {"outline": [[-3, 40], [3, 40], [3, 50], [-3, 50]]}],
    "areas": [{"kind": "water", "outline": [[-60, 0], [-30, 0], [-30, 40]]}],
    "trees": [[20, 80], [1, 90]],
    "lamps": [[6, 100]]})";

TEST(LevelFileMap, BuildingsAreasTreesAndLampsAreBuiltAndTheRoadKeptClear) {
    auto spec = parseLevel(nlohmann::json::parse(withPath(R"([{"straight": 200}])", kMap)),
                           "map.json", kPrefabs);
    std::string err = spec ? std::string() : spec.error();
    ASSERT_TRUE(spec) << err;
    ASSERT_EQ(spec->map.buildings.size(), 2u);
    EXPECT_EQ(spec->map.buildings[0].height, 12);
    EXPECT_EQ(spec->map.buildings[1].height, 8);  // the default
    SceneryGeometry g;
    buildScenery(*spec, g);
    // The first building, the water, the tree off the road and the lamp; the building and
    // the tree on the road are left out.
    EXPECT_EQ(g.pieces, 4u);
    ASSERT_EQ(g.lampHeads.size(), 1u);
    // The lamp stands on the right pavement, its head over the road.
    EXPECT_LT(g.lampHeads[0].x, 6);
    EXPECT_NEAR(g.lampHeads[0].z, 100, 0.5f);
    // Walls the bus can hit: the building's four, up to its height.
    float top = 0;
    for (Vec3 v : g.solid.vertices)
        if (v.x >= 10 && v.x <= 25) top = std::max(top, v.y);
    EXPECT_NEAR(top, 12, 0.01f);
}

// A side street's arm (at 100 m, to the right, 30 m long) is kept clear as the road is.
TEST(LevelFileMap, NothingIsBuiltOnASideStreet) {
    auto spec = parseLevel(
        nlohmann::json::parse(withPath(
            R"([{"straight": 200}], "junctions": [{"at": 100, "arms": ["right"], "length": 30}])",
            R"(, "map": {"buildings": [
                {"outline": [[12, 96], [20, 96], [20, 104], [12, 104]]},
                {"outline": [[12, 130], [20, 130], [20, 140], [12, 140]]},
                {"outline": [[-20, 96], [-12, 96], [-12, 104], [-20, 104]]}]})")),
        "arm.json", kPrefabs);
    std::string err = spec ? std::string() : spec.error();
    ASSERT_TRUE(spec) << err;
    SceneryGeometry g;
    buildScenery(*spec, g);
    // The one across the arm is left out; beside the arm and across the road from it stand.
    EXPECT_EQ(g.pieces, 2u);
}

TEST(LevelFileMap, FaultyMapEntriesAreRefusedWithTheirPlace) {
    struct Case {
        const char* map;
        const char* message;
    } cases[] = {
        {R"({"buildings": [{"outline": [[0, 0], [1, 1]]}]})",
         "map.buildings[0]: \"outline\" should list 3 to 5000 corners [x, z]"},
        {R"({"buildings": [{"outline": [[0, 0], [1, 1], [0, 1]], "height": 900}]})",
         "map.buildings[0]: \"height\" should be 1 to 400 m"},
        {R"({"areas": [{"kind": "lava", "outline": [[0, 0], [1, 1], [0, 1]]}]})",
         "map.areas[0]: \"kind\" is \"park\", \"grass\" or \"water\""},
        {R"({"trees": [[0, 0], [1]]})", "map.trees[1]: should be [x, z]"},
        {R"({"roads": []})", "map: unknown key \"roads\""},
    };
    for (const Case& c : cases) {
        auto spec = parseLevel(nlohmann::json::parse(withPath(R"([{"straight": 200}])",
                                                              std::string(", \"map\": ") + c.map)),
                               "bad.json", kPrefabs);
        std::string err = spec ? std::string() : spec.error();
        EXPECT_FALSE(spec) << c.map;
        EXPECT_NE(err.find(std::string("bad.json: ") + c.message), std::string::npos)
            << c.map << "\n"
            << err;
    }
}

// Footprints as the map draws them, either way round, convex or not: the roof's triangles
// cover the outline's area exactly.
TEST(LevelFileMap, AFootprintIsCutIntoTrianglesThatCoverIt) {
    struct Case {
        std::vector<Vec2> outline;
        float area;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 100},                              // clockwise
        {{{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 20}, {0, 20}}, 20 * 5 + 5 * 15},  // an L
        {{{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}}, 100 - 35},                 // a notch
    };
    for (const Case& c : cases) {
        std::vector<int> tris = triangulatePolygon(c.outline);
        ASSERT_EQ(tris.size(), (c.outline.size() - 2) * 3);
        float area = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            Vec2 a = c.outline[size_t(tris[i])], b = c.outline[size_t(tris[i + 1])],
                 d = c.outline[size_t(tris[i + 2])];
            area += std::abs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2;
        }
        EXPECT_NEAR(area, c.area, 0.01f);
    }
}

}  // namespace
}  // namespace bw::levels
