// Water along a bend: it stops at the bend's centre instead of folding back over itself, and
// where the route comes round again it stops short of the road.
#include <gtest/gtest.h>

#include <string>

#include "content/levels/LevelFile.h"
#include "content/levels/Scenery.h"

namespace bw::levels {
namespace {

// One route and the side its water lies on. The path is JSON text pasted into the level, and the
// name becomes part of the test's name, so it keeps to letters, digits and underscores.
struct WaterCase {
    const char* name;
    const char* path;
    const char* side;
};

class WaterAlongTheRoute : public ::testing::TestWithParam<WaterCase> {};

TEST_P(WaterAlongTheRoute, FacesUpAndKeepsOffTheRoad) {
    const WaterCase& c = GetParam();
    // The water is 120 wide, more than either bend radius (40 and 30), so an uncut strip would
    // pass the bend's centre. The shorter route is 150 + 63 + 200 = 413 long, so the water's end
    // at 400 and the stop at 280 fit on both.
    const std::string doc = std::string(R"({"route": {"path": )") + c.path +
                            R"(}, "start": {"at": 10}, "stops": [{"zone": "Pick", "at": 60},
        {"zone": "Drop", "at": 280}], "scenery": [{"kind": "water", "from": 0, "to": 400,
        "offset": 16, "width": 120, "side": ")" +
                            c.side + R"(", "colors": ["#102030"]}]})";
    auto level =
        parseLevel(nlohmann::json::parse(doc), "water.json", BUSWAY_SOURCE_DIR "/assets/prefabs");
    ASSERT_TRUE(level) << level.error();
    SceneryGeometry out;
    buildScenery(*level, out);
    const float clearance = level->road.width * 0.5f + level->road.pavement;
    // Triangles are picked by the rule's colour, with a tolerance below one colour step (1/255,
    // about 0.004).
    auto isWater = [](const MeshVertex& v) {
        return std::abs(v.color.x - float(0x10) / 255) < 1e-3f &&
               std::abs(v.color.z - float(0x30) / 255) < 1e-3f;
    };
    int triangles = 0;
    for (auto& chunk : out.chunks) {
        MeshData m = chunk.mesh.finish();
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const MeshVertex& a = m.vertices[m.indices[i]];
            const MeshVertex& b = m.vertices[m.indices[i + 1]];
            const MeshVertex& d = m.vertices[m.indices[i + 2]];
            if (!isWater(a) || !isWater(b) || !isWater(d)) continue;
            ++triangles;
            Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
            // The cross product's length is twice the triangle's area; near zero it gives no
            // usable direction.
            if (glm::length(n) < 1e-4f) continue;  // a sliver where the reach is cut to nothing
            // Drawn front faces wind as the mesh's own quads do: all of them up, or all down.
            EXPECT_GT(glm::normalize(n).y * (a.normal.y > 0 ? 1 : -1), 0.99f)
                << c.name << ": a water triangle at " << a.position.x << ", " << a.position.z
                << " is turned over";
            // The distance is taken to the whole route, so water may not reach a later stretch
            // either.
            for (const MeshVertex* v : {&a, &b, &d}) {
                EXPECT_GE(level->route.distanceTo(v->position), clearance)
                    << c.name << ": water on the road at " << v->position.x << ", "
                    << v->position.z;
            }
        }
    }
    // Without a count, a level with no water at all would pass.
    EXPECT_GT(triangles, 100) << c.name;
}

// The hairpin turns back on a radius of 30, which leaves its two straights 60 apart, half the
// water's width.
INSTANTIATE_TEST_SUITE_P(
    Bends, WaterAlongTheRoute,
    ::testing::Values(
        WaterCase{"inside_a_tight_left_bend",
                  R"([{"straight": 150}, {"turn": -90, "radius": 40}, {"straight": 200}])", "left"},
        WaterCase{"outside_the_same_bend",
                  R"([{"straight": 150}, {"turn": -90, "radius": 40}, {"straight": 200}])",
                  "right"},
        WaterCase{"inside_a_hairpin",
                  R"([{"straight": 150}, {"turn": 180, "radius": 30}, {"straight": 200}])",
                  "right"}),
    [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace bw::levels
