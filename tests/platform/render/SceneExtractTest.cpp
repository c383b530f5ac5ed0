/*
 * Checks what extract() puts into a RenderFrame for a view: the draws and their order, the shadow
 * casters, and the lights that reach each draw. The scenes are JSON text put together by scene()
 * and box() and loaded into a test world. The frame is then read back through ownerOf(), drawn()
 * and casting(), which turn matrices and pointers into object names. Those helpers know objects by
 * exact transform and a fixed list of names, so scenes must keep to both.
 */
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderTestWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneExtract.h"

namespace bw {
namespace {

// The eye 2 m up at the origin looking along +z (60 degrees high, 16:9), a low sun on the -x
// side casting hard shadows towards +x, and the scene's own objects.
std::string scene(const std::string& objects, const std::string& look = "") {
    // The optional sections bring their own leading comma, so leaving one out still gives valid
    // JSON.
    return R"({"objects": [
      {"name": "Eye", "position": [0, 2, 0], "components": [{"type": "Camera"}]},
      {"name": "Sun", "rotation": [30, 90, 0],
       "components": [{"type": "Light", "lightType": 1, "shadows": 1}]})" +
           (look.empty() ? "" : ",\n" + look) + (objects.empty() ? "" : ",\n" + objects) + "]}";
}

// The text in more is placed right after the mesh name inside the component, so it must begin with
// a comma. The whole object has to fit in 511 characters, where snprintf would cut it off.
std::string box(const std::string& name, Vec3 at, Vec3 scale = {1, 1, 1},
                const std::string& more = "") {
    char text[512];
    std::snprintf(text, sizeof text,
                  R"({"name": "%s", "position": [%g, %g, %g], "scale": [%g, %g, %g],
                      "components": [{"type": "MeshRenderer", "mesh": "box"%s}]})",
                  name.c_str(), at.x, at.y, at.z, scale.x, scale.y, scale.z, more.c_str());
    return text;
}

RenderFrame extractMain(World& world, ExtractCache& cache) {
    // 1280 by 720 gives the 16:9 shape that the scenes' distances count on. Without a camera the
    // expectation fails and an empty frame is returned, so the empty optional is never read.
    std::optional<FrameView> view = mainView(world, 1280, 720);
    EXPECT_TRUE(view.has_value());
    return view ? extract(world, *view, cache) : RenderFrame{};
}

// Who placed an instance: the renderer whose transform it carries.
std::string ownerOf(World& world, const Mat4& model) {
    // The match is exact, so an instance must carry its object's world matrix unchanged. Two
    // objects with the same transform would both be reported under the name listed first, and a
    // name absent from this list comes out as "?".
    for (const char* name :
         {"Near", "Far", "Behind", "Fogged", "Pole", "Ground", "Lit", "Dark", "Lamp", "Glow"}) {
        Object* o = world.findPath(name);
        if (o && o->transform().worldMatrix() == model) return name;
    }
    return "?";
}

// The objects drawn, in draw order (each once, at its first draw).
std::vector<std::string> drawn(World& world, const RenderFrame& f) {
    std::vector<std::string> out;
    for (const DrawRun& run : f.opaque) {
        for (uint32_t i = run.first; i < run.first + run.count; ++i) {
            std::string who = ownerOf(world, f.instances[i].model);
            // A linear search in a vector keeps the order of first appearance, which the cases
            // compare; a set would lose it.
            if (std::find(out.begin(), out.end(), who) == out.end()) out.push_back(who);
        }
    }
    return out;
}

// A set, because the order of the casters is not part of what is tested.
std::set<std::string> casting(const RenderFrame& f) {
    std::set<std::string> out;
    for (const FrameCaster& c : f.casters)
        out.insert(c.owner->gameObject()->name());
    return out;
}

struct ExtractCase {
    const char* what;
    std::string objects, look;
    std::vector<std::string> drawn;  // in draw order
    std::set<std::string> casters;
};

class ExtractScenes : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractScenes, YieldTheInstancesAndCastersThatShow) {
    const ExtractCase& c = GetParam();
    test::RenderWorld rw;
    World& w = rw.load(scene(c.objects, c.look));
    ExtractCache cache;
    RenderFrame f = extractMain(w, cache);
    // Holds for each case, as the sun in scene() has shadows turned on. The casters are therefore
    // decided by place and fog alone.
    EXPECT_TRUE(f.shadows);
    EXPECT_EQ(drawn(w, f), c.drawn) << c.what;
    EXPECT_EQ(casting(f), c.casters) << c.what;
}

const std::string kFog =
    R"({"name": "Look", "components": [{"type": "RenderSettings", "fog": true,
        "fogStartDistance": 20, "fogEndDistance": 100}]})";
const std::string kGround =
    R"({"name": "Ground", "scale": [10, 1, 10],
        "components": [{"type": "MeshRenderer", "mesh": "plane"}]})";

// The pole in the last case works out like this. At 10 m ahead the view reaches about 10.3 m to
// each side (10 * tan 30° * 16/9), so the pole at x = -25 is outside. It stands 10 m high under a
// sun 30 degrees above the horizon, so its shadow is 10 / tan 30°, about 17.3 m long, and ends
// near x = -7.7, inside the view. Moving the pole, the sun or the eye can undo this.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ExtractScenes,
    ::testing::Values(
        ExtractCase{
            "in front: drawn, and it casts", box("Near", {0, 0, 15}), "", {"Near"}, {"Near"}},
        ExtractCase{"behind the eye, beyond the shadows' reach: neither",
                    box("Near", {0, 0, 15}) + "," + box("Behind", {0, 0, -70}),
                    "",
                    {"Near"},
                    {"Near"}},
        ExtractCase{"past the fog's end, where it leaves nothing to see: neither",
                    box("Near", {0, 0, 15}) + "," + box("Fogged", {0, 0, 150}),
                    kFog,
                    {"Near"},
                    {"Near"}},
        ExtractCase{"the same shape near and far: both drawn, the near one first; the far one, "
                    "beyond the shadow map's box, casts nothing",
                    box("Far", {0, 0, 100}) + "," + box("Near", {0, 0, 10}),
                    "",
                    {"Near", "Far"},
                    {"Near"}},
        ExtractCase{
            "a pole outside the view whose shadow falls into it: casts, not drawn; the "
            "ground it falls on drawn last and casting nothing",
            box("Pole", {-25, 5, 10}, {1, 10, 1}) + "," + kGround + "," + box("Near", {0, 0, 30}),
            "",
            {"Near", "Ground"},
            {"Pole", "Near"}}),
    [](const auto& param) { return std::to_string(param.index); });

TEST(SceneExtract, AShapeNearAndFarIsDrawnOnceABand) {
    test::RenderWorld rw;
    World& w = rw.load(scene(box("Far", {0, 0, 100}) + "," + box("Near", {3, 0, 10})));
    ExtractCache cache;
    RenderFrame f = extractMain(w, cache);
    ASSERT_EQ(f.opaque.size(), 2u) << "one mesh, one part, two bands";
    // The expected bands come from distanceBand() instead of fixed numbers, and the check that
    // they differ makes sure 10 m and 100 m really fall into separate bands.
    EXPECT_EQ(f.opaque[0].key.band, distanceBand(10));
    EXPECT_EQ(f.opaque[1].key.band, distanceBand(100));
    EXPECT_NE(f.opaque[0].key.band, f.opaque[1].key.band);
    EXPECT_LT(f.opaque[0].distance, f.opaque[1].distance);
}

TEST(SceneExtract, AtNightNothingCastsAndTheLampsReachOnlyTheirOwnPools) {
    test::RenderWorld rw;
    // Shadowless moonlight, a point light over one box, a box far from it, and a glowing box
    // under the light that shows its colour as it is.
    World& w = rw.load(
        R"({"objects": [
      {"name": "Eye", "position": [0, 2, 0], "components": [{"type": "Camera"}]},
      {"name": "Moon", "rotation": [50, 0, 0],
       "components": [{"type": "Light", "lightType": 1, "intensity": 0.2}]},
      {"name": "Lamp", "position": [0, 4, 20],
       "components": [{"type": "Light", "lightType": 2, "range": 8}]},
      )" +
        box("Lit", {0, 0, 20}) + "," + box("Dark", {6, 0, 60}) + "," +
        box("Glow", {-1.5f, 0, 20}, {1, 1, 1}, R"(, "materials": [{"unlit": true}])") + "]}");
    ExtractCache cache;
    RenderFrame f = extractMain(w, cache);
    EXPECT_FALSE(f.shadows);
    EXPECT_TRUE(f.casters.empty());
    // Only the lamp is listed: the directional moon takes no place among these lights and no bit
    // in the masks.
    ASSERT_EQ(f.lights.size(), 1u);
    EXPECT_EQ(Vec3(f.lights[0].position), Vec3(0, 4, 20));
    // The fourth component of the position carries the light's range.
    EXPECT_FLOAT_EQ(f.lights[0].position.w, 8);
    EXPECT_FLOAT_EQ(f.lights[0].color.w, -2) << "a point light, no cone";
    // In a run's key.lights, bit i stands for f.lights[i], and all instances of the run share it.
    // With one lamp, 1 means lit by it and 0 means not. Glow is only about 4.3 m from the lamp,
    // well inside its range of 8, so its 0 comes from being unlit.
    std::map<std::string, int> mask;
    for (const DrawRun& run : f.opaque) {
        for (uint32_t i = run.first; i < run.first + run.count; ++i)
            mask[ownerOf(w, f.instances[i].model)] = run.key.lights;
    }
    EXPECT_EQ(mask, (std::map<std::string, int>{{"Lit", 1}, {"Dark", 0}, {"Glow", 0}}));
}

TEST(SceneExtract, ALightReachesWhatItsRangeMeetsAndASpotWhatItsConeMeets) {
    test::RenderWorld rw;
    // A lamp with a reach of 8 m and a headlight shining along +z with a reach of 30 m, 40
    // degrees wide, over boxes in and out of their reach.
    World& w = rw.load(R"({"objects": [
      {"name": "Eye", "position": [0, 30, -20], "rotation": [45, 0, 0],
       "components": [{"type": "Camera"}]},
      {"name": "Lamp", "position": [0, 4, 20],
       "components": [{"type": "Light", "lightType": 2, "range": 8}]},
      {"name": "Beam", "position": [30, 1, 10],
       "components": [{"type": "Light", "lightType": 0, "range": 30, "spotAngle": 40}]},
      )" + box("Lit", {4, 0, 20}) +
                       // A wall 40 m long, 12 m to the lamp's side: its sphere takes in the
                       // lamp, its box does not.
                       "," + box("Far", {-12, 0, 20}, {1, 1, 40}) +
                       // In the beam, 20 m ahead; behind it; beside it, within its range.
                       "," + box("Near", {30, 0, 30}) + "," + box("Behind", {30, 0, 5}) + "," +
                       box("Dark", {44, 0, 22}) + "]}");
    ExtractCache cache;
    RenderFrame f = extractMain(w, cache);
    ASSERT_EQ(f.lights.size(), 2u);
    // The order of the two lights is left open. A point light has -2 in color.w, so the test finds
    // which index the lamp has and takes its bit: 1 at index 0, 2 at index 1. As the two bits add
    // up to 3, the beam has the other one.
    int lamp = f.lights[0].color.w < -1.5f ? 1 : 2, beam = 3 - lamp;
    std::map<std::string, int> mask;
    for (const DrawRun& run : f.opaque) {
        for (uint32_t i = run.first; i < run.first + run.count; ++i)
            mask[ownerOf(w, f.instances[i].model)] = run.key.lights;
    }
    // Far's nearest face is 11.5 m to the side of the lamp, past its 8 m, although the wall's
    // bounding sphere of about 20 m would take the lamp in. Dark is some 18.5 m from the beam,
    // within its 30, but about 49 degrees off its axis, where the cone ends at 20. Lit is also
    // within the beam's range, at nearly 28 m, but about 69 degrees off.
    EXPECT_EQ(mask, (std::map<std::string, int>{
                        {"Lit", lamp}, {"Far", 0}, {"Near", beam}, {"Behind", 0}, {"Dark", 0}}));
}

TEST(SceneExtract, KeepsTheNearestLightsAndShadesEachDrawWithThoseThatReachIt) {
    test::RenderWorld rw;
    // A row of lamps 10 m apart along +z, more than a frame keeps, each over a box of its own.
    std::string objects;
    // Each lamp hangs 4 m above its box with a range of 6, while the next box is 10 m further on,
    // so the pools don't overlap and each box has at most one lamp.
    for (int i = 0; i < 12; ++i) {
        char lamp[256];
        std::snprintf(lamp, sizeof lamp,
                      R"({"name": "L%d", "position": [0, 4, %d],
                          "components": [{"type": "Light", "lightType": 2, "range": 6}]},)",
                      i, 10 + 10 * i);
        objects += lamp + box("B" + std::to_string(i), {0, 0, float(10 + 10 * i)}) + ",";
    }
    // Drops the comma after the last box, which JSON doesn't allow before the closing bracket.
    objects.pop_back();
    World& w = rw.load(R"({"objects": [
      {"name": "Eye", "position": [0, 2, 0], "components": [{"type": "Camera"}]},)" +
                       objects + "]}");
    ExtractCache cache;
    RenderFrame f = extractMain(w, cache);
    ASSERT_EQ(int(f.lights.size()), kMaxFrameLights);
    for (int i = 0; i < kMaxFrameLights; ++i)
        EXPECT_FLOAT_EQ(f.lights[size_t(i)].position.z, float(10 + 10 * i)) << "nearest first";
    // Each box near the eye is lit by its own lamp alone; those past the kept lamps by none.
    std::map<float, int> maskAt;
    // Keyed by z, as ownerOf() doesn't know these names. Column 3 of the matrix is the
    // translation, and whole numbers this small are exact in a float, so they work as keys.
    for (const DrawRun& run : f.opaque) {
        for (uint32_t i = run.first; i < run.first + run.count; ++i)
            maskAt[f.instances[i].model[3].z] = run.key.lights;
    }
    for (int i = 0; i < 12; ++i) {
        float z = float(10 + 10 * i);
        // Without this check a box that was never drawn would pass as unlit, because maskAt[z]
        // inserts a 0 for a missing key.
        ASSERT_TRUE(maskAt.count(z)) << z;
        // Lamps are kept nearest first, so lamp i has bit i: the box at z 30 is number 2 and
        // expects 1 << 2 = 4 if its lamp is kept.
        EXPECT_EQ(maskAt[z], i < kMaxFrameLights ? 1 << i : 0) << "the box at z " << z;
    }
}

TEST(SceneExtract, AMirrorSeesNoShadowsAndNoParticles) {
    test::RenderWorld rw;
    World& w = rw.load(scene(box("Near", {0, 0, 15})));
    FrameView v = *mainView(w, 1280, 720);
    // Only this flag differs from the main view. The same box under the same sun does cast in the
    // first ExtractScenes case, so the missing shadows are due to the flag.
    v.main = false;
    ExtractCache cache;
    RenderFrame f = extract(w, v, cache);
    EXPECT_FALSE(f.shadows);
    EXPECT_TRUE(f.casters.empty());
    EXPECT_EQ(drawn(w, f), std::vector<std::string>{"Near"});
}

TEST(SceneExtract, SeeThroughDrawsComeFarToNearAfterTheOpaqueOnes) {
    test::RenderWorld rw;
    // Two ways to be see-through: here the colour's last two digits give an alpha of 0x80, about
    // half, while the texture below counts as see-through only because the callback in options
    // says so.
    const std::string glass = R"(, "materials": [{"color": "#ffffff80"}])";
    const std::string tinted = R"(, "materials": [{"texture": "tinted"}])";
    World& w =
        rw.load(scene(box("Near", {0, 0, 10}, {1, 1, 1}, glass) + "," +
                      box("Far", {0, 0, 40}, {1, 1, 1}, tinted) + "," + box("Lit", {0, 0, 20})));
    ExtractCache cache;
    ExtractOptions options;
    options.seeThrough = [](const std::string& t) { return t == "tinted"; };
    RenderFrame f = extract(w, *mainView(w, 1280, 720), cache, options);
    EXPECT_EQ(drawn(w, f), std::vector<std::string>{"Lit"});
    // Blending needs what lies behind to be drawn first, so Far at 40 m comes before Near at 10 m,
    // the reverse of both the opaque order and the order in the scene. These entries hold their
    // own instance instead of pointing into f.instances as the runs do.
    ASSERT_EQ(f.transparent.size(), 2u);
    EXPECT_EQ(ownerOf(w, f.transparent[0].instance.model), "Far");
    EXPECT_EQ(ownerOf(w, f.transparent[1].instance.model), "Near");
    // The key holds an index into the frame's texture names, not the name itself.
    EXPECT_EQ(f.textures[f.transparent[0].key.texture], "tinted");
}

}  // namespace
}  // namespace bw
