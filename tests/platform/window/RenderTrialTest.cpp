#include <algorithm>
#include <string>

#include "WindowTestSupport.h"
#include "platform/core/Log.h"

namespace bw {
namespace {

using test::Png;

class RenderTrial : public test::WindowTest {};

TEST_F(RenderTrial, DrawsSkyGroundBoxesAndTheInterface) {
    load("render-trial");
    auto path = (test::screenshotDir() / "render-trial.png").string();
    run(5, nullptr, path);
    Png png;
    ASSERT_TRUE(png.load(path)) << path;
    ASSERT_EQ(png.width, 1280);
    ASSERT_EQ(png.height, 720);
    auto sky = png.stats(400, 195, 80, 10);
    EXPECT_GT(sky.b, sky.r + 20) << "blue sky above the horizon";
    auto top = png.stats(905, 0, 20, 10), horizon = png.stats(905, 170, 20, 10);
    EXPECT_LT(top.r + top.g + top.b, horizon.r + horizon.g + horizon.b)
        << "the sky lightens to the horizon";
    auto grass = png.stats(330, 500, 40, 20);
    EXPECT_GT(grass.g, grass.r + 20) << "green ground in front";
    EXPECT_GT(png.stats(0, 0, 1280, 720).spread, 20) << "not a blank picture";
    auto timer = png.stats(700, 30, 20, 10);
    EXPECT_LT(timer.r + timer.g + timer.b, 200) << "the dark timer panel over the sky";
}

// A box on a plane, seen from straight above, under a sun shining towards +x: the ground just
// past the box (in +x) is in its shadow when the sun casts shadows, lit like the far side when
// it does not.
std::string shadowScene(int shadows) {
    return R"({"objects": [
      {"name": "Cam", "position": [0, 14, 0], "rotation": [90, 0, 0],
       "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": "#202020"}]},
      {"name": "Sun", "rotation": [45, 90, 0],
       "components": [{"type": "Light", "lightType": 1, "shadowStrength": 1, "shadows": )" +
           std::to_string(shadows) + R"(}]},
      {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "plane", "materials": [{"color": "#a0a0a0"}]}]},
      {"name": "Box", "position": [0, 1, 0], "scale": [2, 2, 2],
       "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [{"color": "#d04040"}]}]}
    ]})";
}

struct ShadowCase {
    int shadows;
    bool dark;
};

class SunShadows : public test::WindowTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(SunShadows, DarkenTheGroundBehindABox) {
    loadJson(shadowScene(GetParam().shadows));
    auto path = (test::screenshotDir() / ("shadow-" + std::to_string(GetParam().shadows) + ".png"))
                    .string();
    run(3, nullptr, path);
    Png png;
    ASSERT_TRUE(png.load(path));
    // The box spans about 1 m either side of the centre; 14 m up with a 60 degree view, a metre
    // is about 44 pixels. Sample 1.5 m out on either side.
    auto past = png.stats(640 + 66 - 8, 360 - 8, 16, 16);
    auto before = png.stats(640 - 66 - 8, 360 - 8, 16, 16);
    auto box = png.stats(640 - 8, 360 - 8, 16, 16);
    EXPECT_GT(box.r, box.g + 40) << "the red box is in the middle";
    float lit = before.r + before.g + before.b, shadowed = past.r + past.g + past.b;
    if (GetParam().dark) {
        EXPECT_LT(shadowed, lit * 0.75f) << "the ground past the box is in shadow";
    } else {
        EXPECT_NEAR(shadowed, lit, lit * 0.05f) << "no shadows: both sides alike";
    }
}

INSTANTIATE_TEST_SUITE_P(All, SunShadows,
                         ::testing::Values(ShadowCase{0, false}, ShadowCase{1, true},
                                           ShadowCase{2, true}));

// The shadow of a box that moves follows it, whether it is still moving when the picture is
// taken (drawn over the kept map of what stands still) or has come to rest (drawn into that
// map); the still box's shadow stays where it was all along. Same view and sun as above: one
// metre is about 44 pixels, +x to the right, +z up the picture.
std::string movingShadowScene() {
    return R"({"objects": [
      {"name": "Cam", "position": [0, 14, 0], "rotation": [90, 0, 0],
       "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": "#202020"}]},
      {"name": "Sun", "rotation": [45, 90, 0],
       "components": [{"type": "Light", "lightType": 1, "shadowStrength": 1, "shadows": 1}]},
      {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "plane", "materials": [{"color": "#a0a0a0"}]}]},
      {"name": "Mover", "position": [0, 1, 0], "scale": [2, 2, 2],
       "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [{"color": "#d04040"}]}]},
      {"name": "Still", "position": [0, 1, 4], "scale": [2, 2, 2],
       "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [{"color": "#4040d0"}]}]}
    ]})";
}

struct MoveCase {
    const char* name;
    int lastMove;  // the frame after which the box is moved for the last time
};

class MovingShadow : public test::WindowTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovingShadow, FollowsTheBoxAndKeepsTheStillOne) {
    loadJson(movingShadowScene());
    Object* mover = world->findObject("Mover");
    ASSERT_NE(mover, nullptr);
    const int frames = 30;  // more than a caster stands before it joins the map of still ones
    auto path = (test::screenshotDir() / ("moving-shadow-" + std::string(GetParam().name) + ".png"))
                    .string();
    // From x = 0 to x = -4 a metre a frame, from the frame after frame lastMove - 4 on.
    run(
        frames,
        [&](int frame) {
            int step = std::clamp(frame - (GetParam().lastMove - 4), 0, 4);
            mover->transform().setLocalPosition({-float(step), 1, 0});
            return true;
        },
        path);
    Png png;
    ASSERT_TRUE(png.load(path));
    auto brightness = [&](int x, int y) {
        auto s = png.stats(x - 8, y - 8, 16, 16);
        return s.r + s.g + s.b;
    };
    float lit = brightness(640 - 66, 360 + 120);  // open ground, 2.7 m down the picture
    float newShadow = brightness(640 - 110, 360), oldShadow = brightness(640 + 66, 360);
    float stillShadow = brightness(640 + 66, 360 - 176);
    auto box = png.stats(640 - 176 - 8, 360 - 8, 16, 16);
    EXPECT_GT(box.r, box.g + 40) << "the red box stands at x -4";
    EXPECT_LT(newShadow, lit * 0.75f) << "the ground past the box where it is now is in shadow";
    EXPECT_NEAR(oldShadow, lit, lit * 0.05f) << "no shadow is left where the box was";
    EXPECT_LT(stillShadow, lit * 0.75f) << "the still box keeps its shadow";
}

INSTANTIATE_TEST_SUITE_P(All, MovingShadow,
                         ::testing::Values(MoveCase{"moving", 29}, MoveCase{"at_rest", 3}),
                         [](const auto& c) { return std::string(c.param.name); });

// Fog from the eye to 100 m in grey over a dark clear colour: a box 85 m off still shows
// through it; one at 150 m is a grey shape, not left out, because the grey is not what lies
// behind it. (Where the fog's colour is the background, what it wholly hides goes undrawn.)
// A bright box turned 30 degrees over a dark floor, seen from above: its edges are diagonal
// steps. Smoothed, the pixels along them blend; the flat inside of the box and of the floor
// keep their colour.
TEST_F(RenderTrial, EdgeSmoothingBlendsTheStepsAndLeavesFlatAreasAlone) {
    const std::string scene = R"({"objects": [
      {"name": "Cam", "position": [0, 14, 0], "rotation": [90, 0, 0],
       "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": "#101010"}]},
      {"name": "Box", "position": [0, 1, 0], "rotation": [0, 30, 0], "scale": [6, 2, 6],
       "components": [{"type": "MeshRenderer", "mesh": "box",
                       "materials": [{"color": "#f0f0f0", "unlit": true}]}]}
    ]})";
    struct Picture {
        int blended = 0;
        Png::Stats inside, outside;
    };
    auto shoot = [&](WindowOptions::Smoothing smoothing, const char* name) {
        loadJson(scene);
        auto path = (test::screenshotDir() / name).string();
        WindowOptions o;
        o.vsync = false;
        o.audio = false;
        o.frames = 3;
        o.screenshotPath = path;
        o.smoothEdges = smoothing;
        EXPECT_EQ(runWindow(*world, o, [] { return true; }), 0) << "the window did not run";
        Picture p;
        Png png;
        EXPECT_TRUE(png.load(path)) << path;
        if (png.width != 1280) return p;
        for (int y = 100; y < 620; ++y) {
            for (int x = 300; x < 980; ++x) {
                int r = png.at(x, y)[0];
                if (r > 40 && r < 200) ++p.blended;
            }
        }
        p.inside = png.stats(640 - 10, 360 - 10, 20, 20);
        p.outside = png.stats(20, 20, 20, 20);
        return p;
    };
    Picture plain = shoot(WindowOptions::Smoothing::Off, "edges-plain.png");
    Picture smooth = shoot(WindowOptions::Smoothing::On, "edges-smoothed.png");
    EXPECT_GT(smooth.blended, plain.blended * 2 + 200) << "the steps are blended";
    EXPECT_NEAR(smooth.inside.r, plain.inside.r, 2);
    EXPECT_NEAR(smooth.outside.r, plain.outside.r, 2);
}

TEST_F(RenderTrial, FogFadesToItsColourAndKeepsWhatDiffersFromTheBackground) {
    loadJson(R"({"objects": [
      {"name": "Cam", "position": [0, 1.5, 0],
       "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": "#202020"}]},
      {"name": "Look", "components": [{"type": "RenderSettings", "fog": true, "fogMode": 1,
        "fogStartDistance": 0, "fogEndDistance": 100, "fogColor": "#808080"}]},
      {"name": "Near", "position": [-10, 1.5, 85], "scale": [8, 8, 8],
       "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [{"color": "#ff0000", "unlit": true}]}]},
      {"name": "Far", "position": [15, 1.5, 150], "scale": [8, 8, 8],
       "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [{"color": "#ff0000", "unlit": true}]}]}
    ]})");
    auto path = (test::screenshotDir() / "fog-background.png").string();
    run(3, nullptr, path);
    Png png;
    ASSERT_TRUE(png.load(path));
    auto nearBox = png.stats(567 - 5, 355, 10, 10), farBox = png.stats(702 - 5, 355, 10, 10);
    auto background = png.stats(640 - 5, 100, 10, 10);
    EXPECT_LT(background.r, 50) << "the dark clear colour above the boxes";
    EXPECT_GT(nearBox.r, nearBox.g + 20) << "the near box shows red through the fog";
    EXPECT_NEAR(farBox.r, 128, 12) << "the far box is the fog's grey";
    EXPECT_NEAR(farBox.g, 128, 12) << "the far box is the fog's grey";
}

// A see-through panel with a soft shadow, over a plain clear colour: its middle shows the
// panel over the shadow over the background, as two layers would blend; outside it the
// background is left as it was, and the shadow shows below the panel's lower edge.
TEST_F(RenderTrial, ASeeThroughPanelBlendsOverItsShadow) {
    loadJson(R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": "#c08040"}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]},
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [{"name": "Panel", "components": [
         {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
          "sizeDelta": [400, 200]},
         {"type": "Image", "color": "#2040a0b0", "cornerRadius": 18, "shadowSize": 14,
          "shadowColor": "#20ff0060", "shadowOffset": [0, -6]}]}]}
    ]})");
    auto path = (test::screenshotDir() / "see-through-panel.png").string();
    run(3, nullptr, path);
    Png png;
    ASSERT_TRUE(png.load(path));
    // A green shadow, so that its own colour counts in the blend.
    const float bg[3] = {0xc0, 0x80, 0x40}, panel[3] = {0x20, 0x40, 0xa0},
                shade[3] = {0x20, 0xff, 0};
    const float pa = float(0xb0) / 255, sa = float(0x60) / 255 * pa;  // the shadow fades with it
    auto middle = png.stats(640 - 10, 360 - 10, 20, 20);
    const float got[3] = {middle.r, middle.g, middle.b};
    for (int c = 0; c < 3; ++c) {
        float underPanel = shade[c] * sa + bg[c] * (1 - sa);     // the shadow over the background
        float expected = panel[c] * pa + underPanel * (1 - pa);  // the panel over both
        EXPECT_NEAR(got[c], expected, 3) << "channel " << c;
    }
    auto outside = png.stats(100, 100, 20, 20);
    EXPECT_NEAR(outside.r, bg[0], 1);
    EXPECT_NEAR(outside.b, bg[2], 1);
    auto below = png.stats(640 - 10, 360 + 100 + 2, 20, 3);  // just under the lower edge
    EXPECT_GT(below.g, bg[1] + 10) << "the shadow shows below the panel";
}

// Texture and sprite names come from scene files: one that climbs out of assets/textures or
// assets/icons is not read, even when a picture lies where it points.
TEST_F(RenderTrial, TextureAndSpriteNamesStayInsideTheirFolders) {
    loadJson(R"({"objects": [
      {"name": "Cam", "position": [0, 4, -6], "rotation": [30, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "box",
        "materials": [{"color": "#ffffff", "texture": "../outside"}]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [64, 64]},
          {"type": "Image", "sprite": "../outside"}]}]}
    ]})");
    std::filesystem::create_directories(tempAssets / "textures");
    std::filesystem::create_directories(tempAssets / "icons");
    const std::vector<unsigned char> red(4 * 4 * 4, 0xff);
    auto written = writePng((tempAssets / "outside.png").string(), 4, 4, red.data());
    ASSERT_TRUE(written) << written.error();
    LogCapture log;
    run(2, nullptr);
    EXPECT_TRUE(log.contains(
        "texture \"../outside\" is neither a procedural texture nor a readable file (a texture "
        "name names a file of assets/textures)"));
    EXPECT_TRUE(log.contains("no sprite \"../outside\""));
}

}  // namespace
}  // namespace bw
