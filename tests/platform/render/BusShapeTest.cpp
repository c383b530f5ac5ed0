#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "RenderTestWorld.h"
#include "platform/render/BusMesh.h"
#include "platform/render/BusModel.h"
#include "platform/render/BusShape.h"

namespace bw::test {
namespace {

nlohmann::json prefabShape(const std::string& prefab) {
    std::ifstream in(BUSWAY_SOURCE_DIR "/assets/prefabs/" + prefab + ".json");
    nlohmann::json j = nlohmann::json::parse(in);
    for (const auto& child : j["children"])
        if (child["name"] == "Body")
            for (const auto& c : child["components"])
                if (c["type"] == "BusModel") return c["shape"];
    return {};
}

Result<BusShape> readShape(const nlohmann::json& j) {
    BusShape s;
    LoadContext ctx;
    if (auto read = FieldCodec<BusShape>::read(s, j, ctx); !read) return read.failure();
    return s;
}

struct BusCase {
    const char* prefab;
    float length, height;
    size_t axles;
};

class BusShapePrefab : public ::testing::TestWithParam<BusCase> {};

// Each garage bus's description reads and checks, and builds a body that is as long and tall
// as it says, with openings for the cab to see out of and glass in them.
TEST_P(BusShapePrefab, ReadsAndBuildsItsBody) {
    const BusCase& c = GetParam();
    auto shape = readShape(prefabShape(c.prefab));
    ASSERT_TRUE(shape) << shape.error();
    EXPECT_EQ(shape->name, c.prefab);
    EXPECT_EQ(shape->axles.size(), c.axles);
    ComponentRegistry registry;
    World world(registry, "no-assets");
    defineBusMeshes(world, *shape);
    const MeshData* body = proceduralMesh(world, std::string(c.prefab) + "/body");
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->boundsMax.z - body->boundsMin.z, c.length, 0.01f);
    EXPECT_NEAR(body->boundsMax.y, c.height, 0.01f);
    ASSERT_EQ(body->parts.size(), 5u);
    for (const MeshPart& p : body->parts)
        EXPECT_GT(p.indexCount, 0u) << c.prefab;
    const MeshData* glass = proceduralMesh(world, std::string(c.prefab) + "/glass");
    ASSERT_NE(glass, nullptr);
    // Two faces of two triangles for every pane, windscreen and rear window.
    size_t panes = shape->windscreens.size() + shape->rearWindows.size();
    for (const BusWindowBand& w : shape->windows)
        panes += size_t(w.bays) * (w.side == "both" ? 2 : 1);
    EXPECT_EQ(glass->indices.size(), panes * 12);
    for (const char* mesh : {"/masks", "/mirrors"})
        EXPECT_NE(proceduralMesh(world, std::string(c.prefab) + mesh), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Buses, BusShapePrefab,
                         ::testing::Values(BusCase{"bus_0", 12.0f, 3.1f, 2},
                                           BusCase{"bus_1", 13.5f, 3.5f, 3},
                                           BusCase{"bus_2", 12.0f, 4.3f, 2},
                                           BusCase{"bus_3", 13.5f, 3.8f, 3}),
                         [](const auto& p) { return std::string(p.param.prefab); });

// The four garage buses have four outlines: no two share length, height and rake.
TEST(BusShape, TheFourBusesDifferInOutline) {
    std::vector<BusShape> shapes;
    for (const char* p : {"bus_0", "bus_1", "bus_2", "bus_3"}) {
        auto s = readShape(prefabShape(p));
        ASSERT_TRUE(s) << s.error();
        shapes.push_back(*s);
    }
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b) {
            const BusShape &x = shapes[a], &y = shapes[b];
            bool same = x.length == y.length && x.height == y.height && x.frontRake == y.frontRake;
            EXPECT_FALSE(same) << x.name << " and " << y.name;
        }
}

// A broken description does not load: the error names the scene file, the object, the
// field and the place inside the description.
TEST(BusShape, ABrokenDescriptionNamesFileAndPlace) {
    struct Broken {
        const char* shape;
        const char* place;
    };
    const Broken cases[] = {
        {R"({"name": "b", "axles": [3.5], "doors": [{"z": 3.6}]})",
         "doors/0: the doorway at z 3.6"},
        {R"({"name": "b", "windows": [{"bottom": 1.2, "top": 3.0}]})", "windows/0: its bottom"},
        {R"({"name": "b", "windows": [{"side": "top"}]})", "windows/0/side"},
        {R"({"name": "b", "axles": [-3, -2.5]})", "axles/1: its arch overlaps"},
        {R"({"name": "b", "axles": [5.8]})", "axles/0: the wheel arch"},
        {R"({"name": "b", "windscreens": [{"bottom": 1, "top": 2}, {"bottom": 1.5, "top": 2.5}]})",
         "windscreens/1: overlaps"},
        {R"({"name": "", "length": 12})", "name: is empty"},
        {R"({"name": "b", "doors": [{"z": 1}, {"z": 1.5}]})", "doors/1: overlaps doors/0"},
    };
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("busway-bus-shape-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    ComponentRegistry registry;
    registerCoreComponents(registry);
    registerRenderComponents(registry);
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.shape);
        std::ofstream(dir / "scenes" / "broken-bus.json")
            << R"({"objects": [{"name": "Bus", "children": [{"name": "Body", "components": [)"
            << R"({"type": "BusModel", "shape": )" << c.shape << "}]}]}]}";
        World world(registry, dir);
        auto loaded = world.loadSceneNow("broken-bus");
        ASSERT_FALSE(loaded);
        const std::string& e = loaded.error();
        for (const char* part : {"broken-bus.json", "Bus/Body", "BusModel.shape", c.place})
            EXPECT_NE(e.find(part), std::string::npos) << part << " in: " << e;
    }
    std::filesystem::remove_all(dir);
}

// The lamps' lenses sit on the faces the leaning front and rear put them on.
TEST(BusShape, LeaningMovesOnlyTheEndsAboveTheirWindows) {
    BusShape s;
    s.frontRake = 0.5f;
    s.windscreens = {BusEndWindow{1, 2.5f, 0.1f}};
    EXPECT_EQ(leanBusPoint(s, {0, 0.8f, 6}).z, 6);              // below the windscreen
    EXPECT_NEAR(leanBusPoint(s, {0, 3.1f, 6}).z, 5.5f, 1e-4f);  // the roof's front edge
    EXPECT_EQ(leanBusPoint(s, {0, 3.1f, 0}).z, 0);              // the middle of the bus
    EXPECT_EQ(leanBusPoint(s, {0, 3.1f, -6}).z, -6);            // the rear stands upright
    BusLamps l = busLamps(s);
    EXPECT_NEAR(l.headlamp.z, 6.03f, 1e-4f);
}

}  // namespace
}  // namespace bw::test
