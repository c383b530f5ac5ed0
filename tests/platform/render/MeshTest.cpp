/*
 * Checks the built-in meshes and textures, and the lifetime of meshes that code defines by name in
 * a World. The parameterized tests run over proceduralMeshNames() and look at index ranges,
 * normals, bounds and winding. The lifetime tests pair defineMesh() with releaseMesh() and watch a
 * release listener to see when a mesh goes. Listeners are registered without a world, so one
 * listener hears of meshes freed in different worlds, and each test removes its own before it
 * ends.
 */
#include <gtest/gtest.h>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/ProceduralTexture.h"

namespace bw {
namespace {

class EveryMesh : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryMesh, IsWellFormed) {
    const MeshData* m = builtInMesh(GetParam());
    ASSERT_NE(m, nullptr);
    ASSERT_FALSE(m->indices.empty());
    EXPECT_EQ(m->indices.size() % 3, 0u);
    // Running end of the parts seen so far. Each part must start where the last one ended, so the
    // parts leave no gap and no overlap, and the final value must be the whole index count.
    uint32_t covered = 0;
    for (const auto& p : m->parts) {
        EXPECT_EQ(p.firstIndex, covered) << "parts follow each other";
        covered += p.indexCount;
    }
    EXPECT_EQ(covered, m->indices.size());
    for (uint32_t i : m->indices)
        ASSERT_LT(i, m->vertices.size());
    for (const auto& v : m->vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3) << GetParam();
        // This only shows that the bounds hold the vertices; bounds that are too wide would pass
        // here. SizesMatchTheirDescription compares exact sizes for a few meshes.
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(v.position, m->boundsMin - 1e-5f)));
        EXPECT_TRUE(glm::all(glm::lessThanEqual(v.position, m->boundsMax + 1e-5f)));
    }
}

// Back-face culling relies on it: every triangle winds the same way about its normal.
TEST_P(EveryMesh, TrianglesWindAroundTheirNormals) {
    const MeshData* m = builtInMesh(GetParam());
    ASSERT_NE(m, nullptr);
    // Counted rather than expected one by one, so a mesh with many flipped triangles gives one
    // failure with the number.
    int wrong = 0;
    for (size_t t = 0; t < m->indices.size(); t += 3) {
        const auto& a = m->vertices[m->indices[t]];
        const auto& b = m->vertices[m->indices[t + 1]];
        const auto& c = m->vertices[m->indices[t + 2]];
        Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // Corner normals may differ on a rounded surface, so their sum stands for the triangle's
        // outward direction; its length doesn't matter, as only the sign of the dot product is
        // used. A triangle without area has a zero cross product and counts as wrong too.
        Vec3 n = a.normal + b.normal + c.normal;
        if (glm::dot(face, n) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << GetParam();
}

// The names come from the library, so a mesh added to proceduralMeshNames() is tested without a
// change here.
INSTANTIATE_TEST_SUITE_P(All, EveryMesh, ::testing::ValuesIn(proceduralMeshNames()));

TEST(ProceduralMeshTest, SizesMatchTheirDescription) {
    struct Case {
        const char* name;
        Vec3 min, max;
    };
    // The tolerance of 1e-3 is finer than the road's height of 0.01, so a road as flat as the
    // plane would fail.
    for (const Case& c : {Case{"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                          Case{"plane", {-5, 0, -5}, {5, 0, 5}},
                          Case{"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                          Case{"road", {-4, 0, -5}, {4, 0.01f, 5}}}) {
        const MeshData* m = builtInMesh(c.name);
        ASSERT_NE(m, nullptr) << c.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m->boundsMin[k], c.min[k], 1e-3) << c.name;
            EXPECT_NEAR(m->boundsMax[k], c.max[k], 1e-3) << c.name;
        }
    }
    EXPECT_EQ(builtInMesh("road")->parts.size(), 2u) << "asphalt and marks";
    EXPECT_EQ(builtInMesh("tree")->parts.size(), 2u);
    EXPECT_EQ(builtInMesh("bus")->parts.size(), 4u);
    EXPECT_TRUE(builtInMesh("plane")->flat);
    EXPECT_FALSE(builtInMesh("house")->flat);
    EXPECT_EQ(builtInMesh("teapot"), nullptr);
    // Compares addresses, not contents: both calls must return the same object.
    EXPECT_EQ(builtInMesh("box"), builtInMesh("box")) << "made once";
}

// A mesh defined by game code stays while some definition of it holds it, and is freed
// (its listeners told first) when the last one lets go; built-in meshes are never freed.
MeshData triangle(float x) {
    MeshData m;
    // Only positions are given. The bounds are left for defineMesh() to work out, and x then shows
    // up as boundsMax.x, which tells one definition from another.
    m.vertices = {{{0, 0, 0}}, {{x, 0, 0}}, {{0, 0, 1}}};
    m.indices = {0, 1, 2};
    m.parts = {{0, 3}};
    return m;
}

TEST(ProceduralMeshTest, DefinedMeshesAreFreedWhenTheirLastDefinitionIsReleased) {
    ComponentRegistry registry;
    World world(registry, "no-assets");
    // The count is taken inside the listener, while the mesh can still be read. Afterwards the
    // pointer is good only for comparing.
    std::vector<std::pair<const MeshData*, size_t>> heard;  // the mesh and its vertex count
    int id = addMeshReleaseListener(
        [&](const MeshData& m) { heard.emplace_back(&m, m.vertices.size()); });
    const size_t before = definedMeshCount(world);

    const MeshData* first = defineMesh(world, "test:release/a", triangle(1));
    // The second definition doesn't replace the mesh, but it does count as a hold. Two definitions
    // therefore need two releases: the first leaves the mesh findable and the listener silent, the
    // second frees it.
    EXPECT_EQ(defineMesh(world, "test:release/a", triangle(2)), first)
        << "the first definition holds";
    EXPECT_FLOAT_EQ(first->boundsMax.x, 1);
    EXPECT_EQ(definedMeshCount(world), before + 1);
    releaseMesh(world, "test:release/a");
    EXPECT_EQ(proceduralMesh(world, "test:release/a"), first) << "one definition still holds it";
    EXPECT_TRUE(heard.empty());
    releaseMesh(world, "test:release/a");
    EXPECT_EQ(proceduralMesh(world, "test:release/a"), nullptr);
    EXPECT_EQ(definedMeshCount(world), before);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, first);
    EXPECT_EQ(heard[0].second, 3u) << "heard while it was still whole";
    releaseMesh(world, "test:release/a");  // once too often: nothing

    const MeshData* again = defineMesh(world, "test:release/a", triangle(5));
    ASSERT_NE(proceduralMesh(world, "test:release/a"), nullptr);
    EXPECT_FLOAT_EQ(again->boundsMax.x, 5) << "defined anew after it was freed";
    releaseMesh(world, "test:release/a");

    const MeshData* box = proceduralMesh(world, "box");
    EXPECT_EQ(defineMesh(world, "box", triangle(1)), box) << "a built-in name keeps its mesh";
    releaseMesh(world, "box");
    releaseMesh(world, "box");
    EXPECT_EQ(proceduralMesh(world, "box"), box) << "built-in meshes are never freed";
    // Two in all: the first mesh and the one defined anew. Neither the surplus release nor the
    // releases of the box added an entry.
    EXPECT_EQ(heard.size(), 2u);

    // The lambda refers to heard, which is destroyed before world because it was declared later.
    // Removing the listener here keeps it from being called with a dead vector.
    removeMeshReleaseListener(id);
    defineMesh(world, "test:release/b", triangle(1));
    releaseMesh(world, "test:release/b");
    EXPECT_EQ(heard.size(), 2u) << "a removed listener hears nothing";
}

// Two games side by side each have their own meshes: the same name may hold different meshes
// in each, and a world's meshes go with it, its renderers told as for a release.
TEST(ProceduralMeshTest, EachWorldHasMeshesOfItsOwn) {
    ComponentRegistry registry;
    std::vector<size_t> heard;  // vertex counts of the meshes freed
    int id = addMeshReleaseListener([&](const MeshData& m) { heard.push_back(m.vertices.size()); });
    auto first = std::make_unique<World>(registry, "no-assets");
    auto second = std::make_unique<World>(registry, "no-assets");
    // The fourth vertex belongs to no triangle. It makes the vertex counts differ, so that heard
    // can tell the first world's mesh (3) from the second's (4).
    MeshData four = triangle(4);
    four.vertices.push_back({{4, 0, 1}});
    const MeshData* a = defineMesh(*first, "test:world/road", triangle(1));
    const MeshData* b = defineMesh(*second, "test:world/road", std::move(four));
    ASSERT_NE(a, b) << "a name defined in one world does not win in another";
    EXPECT_EQ(proceduralMesh(*first, "test:world/road"), a);
    EXPECT_EQ(proceduralMesh(*second, "test:world/road"), b);
    EXPECT_FLOAT_EQ(b->boundsMax.x, 4);
    EXPECT_EQ(definedMeshNames(*first), std::vector<std::string>{"test:world/road"});
    releaseMesh(*first, "test:world/road");
    EXPECT_EQ(proceduralMesh(*first, "test:world/road"), nullptr);
    EXPECT_EQ(proceduralMesh(*second, "test:world/road"), b) << "releasing in one leaves the other";
    EXPECT_EQ(proceduralMesh(*second, "box"), builtInMesh("box")) << "built-ins are shared";

    // The 3 came from the explicit release above and the 4 comes from destroying the world, with
    // no releaseMesh() call for it.
    second.reset();
    EXPECT_EQ(heard, (std::vector<size_t>{3, 4})) << "a world's meshes go when it goes";
    EXPECT_EQ(definedMeshCount(*first), 0u);
    removeMeshReleaseListener(id);
}

TEST(ProceduralTextureTest, AllArePaintedAndRoadsTile) {
    for (const auto& name : proceduralTextureNames()) {
        auto t = proceduralTexture(name);
        ASSERT_NE(t, nullptr) << name;
        // Four bytes a pixel, with no padding between rows; px below relies on this layout.
        EXPECT_EQ(t->rgba.size(), size_t(t->width) * size_t(t->height) * 4) << name;
    }
    EXPECT_EQ(proceduralTexture("nope"), nullptr);
    auto road = proceduralTexture("road");
    // Reads the red byte of a pixel. In a texture 256 wide, px(128, 32) would read byte (32 * 256
    // + 128) * 4 = 33280.
    auto px = [&](int x, int y) {
        return road->rgba[(size_t(y) * size_t(road->width) + size_t(x)) * 4];
    };
    // The points are fractions of the size, so the checks don't depend on one resolution. Both
    // centre line samples share a column and differ only in height.
    EXPECT_GT(px(road->width / 2, road->height / 8), 200) << "a dash of the centre line";
    EXPECT_LT(px(road->width / 2, road->height * 3 / 8), 120) << "a gap between dashes";
    EXPECT_LT(px(road->width / 4, 10), 120) << "asphalt between the lines";
    EXPECT_TRUE(proceduralTexture("arrows")->hasAlpha);
    EXPECT_FALSE(proceduralTexture("grass")->hasAlpha);
}

TEST(ProceduralTextureTest, ImageFilesReportWhatWentWrong) {
    auto img = loadImageFile("/nonexistent/road.png");
    EXPECT_FALSE(img);
    // The error text must contain the path, so that a message shown to a user says which file
    // failed.
    EXPECT_NE(img.error().find("/nonexistent/road.png"), std::string::npos);
}

}  // namespace
}  // namespace bw
