// Hills and rocks: solid, faceted shapes standing on the ground, clear of the road, drawn
// toward the horizon's colour.
#include <gtest/gtest.h>

#include <string>

#include "content/levels/LevelFile.h"
#include "content/levels/Scenery.h"

namespace bw::levels {
namespace {

struct MoundCase {
    const char* kind;
    const char* rule;  // the rest of the scenery rule
    float minHeight, maxHeight;
};

class Mounds : public ::testing::TestWithParam<MoundCase> {};

TEST_P(Mounds, AreFacetedShapesStandingOnTheGroundInTheHaze) {
    const MoundCase& c = GetParam();
    const std::string doc =
        std::string(R"({"route": {"path": [{"straight": 900}]}, "start": {"at": 10},
        "look": {"skyHorizon": "#ffffff"},
        "stops": [{"zone": "Pick", "at": 60}, {"zone": "Drop", "at": 800}],
        "scenery": [{"kind": ")") +
        c.kind + R"(", "colors": ["#204010"], )" + c.rule + "}]}";
    auto level =
        parseLevel(nlohmann::json::parse(doc), "mounds.json", BUSWAY_SOURCE_DIR "/assets/prefabs");
    ASSERT_TRUE(level) << level.error();
    SceneryGeometry out;
    buildScenery(*level, out);
    int triangles = 0;
    float top = 0, lowest = 1e9f;
    for (auto& chunk : out.chunks) {
        MeshData m = chunk.mesh.finish();
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const MeshVertex& a = m.vertices[m.indices[i]];
            const MeshVertex& b = m.vertices[m.indices[i + 1]];
            const MeshVertex& d = m.vertices[m.indices[i + 2]];
            ++triangles;
            // Faceted: the three corners of a face share its own normal, which faces out of
            // the front winding (no smooth shading, nothing drawn inside out).
            Vec3 n = glm::normalize(glm::cross(b.position - a.position, d.position - a.position));
            for (const MeshVertex* v : {&a, &b, &d})
                EXPECT_GT(glm::dot(v->normal, n), 0.999f) << c.kind << " at " << v->position.x;
            // One colour a face, the rule's drawn part of the way to the horizon's white.
            EXPECT_EQ(a.color, b.color);
            EXPECT_EQ(a.color, d.color);
            EXPECT_GT(a.color.x, float(0x20) / 255 + 0.03f) << c.kind << ": no haze in it";
            EXPECT_LT(a.color.x, 0.5f) << c.kind << ": lost in the haze";
            for (const MeshVertex* v : {&a, &b, &d}) {
                top = std::max(top, v->position.y);
                lowest = std::min(lowest, v->position.y);
                EXPECT_GE(level->route.distanceTo(v->position), level->road.half())
                    << c.kind << " on the road at " << v->position.z;
            }
        }
    }
    EXPECT_GT(triangles, 40) << c.kind;
    EXPECT_LE(lowest, 0.0f) << c.kind << ": no gap under it where the ground shows through";
    EXPECT_GE(top, c.minHeight) << c.kind;
    EXPECT_LE(top, c.maxHeight) << c.kind;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Mounds,
    ::testing::Values(
        MoundCase{"hills", R"("every": 150, "offset": 150, "jitter": 20, "seed": 3)", 10, 40},
        MoundCase{"rocks", R"("every": 30, "offset": 14, "jitter": 3, "seed": 5)", 0.3f, 1.3f}),
    [](const ::testing::TestParamInfo<MoundCase>& i) { return std::string(i.param.kind); });

}  // namespace
}  // namespace bw::levels
