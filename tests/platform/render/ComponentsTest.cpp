/*
 * Loads small JSON scenes into a render test world and checks what the components make of them:
 * which camera or look is in force, how points map to the screen, how far a surface shows through
 * fog and how particle presets run. Camera::main() and RenderSettings::active() are asked again as
 * objects are shown, hidden or destroyed, so the tests cover the choice being made anew. Particle
 * tests step time by hand with frameSeconds(), so what they expect depends on the number and
 * length of frames. The fog and material tests build their component directly, without a scene.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "RenderTestWorld.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

namespace bw {
namespace {

// Hidden and Off have greater depths than High, so High can win only if inactive objects and
// disabled components are both left out of the choice.
const char* kCameras = R"({"objects": [
  {"name": "Low", "position": [0, 0, -10], "components": [{"type": "Camera", "depth": -1}]},
  {"name": "High", "position": [0, 0, -10], "components": [{"type": "Camera", "depth": 3}]},
  {"name": "Hidden", "active": false, "components": [{"type": "Camera", "depth": 9}]},
  {"name": "Off", "components": [{"type": "Camera", "depth": 8, "enabled": false}]}
]})";

TEST(CameraTest, TheHighestDepthEnabledCameraRenders) {
    test::RenderWorld rw;
    World& w = rw.load(kCameras);
    EXPECT_EQ(Camera::main(), rw.get<Camera>("High"));
    w.findPath("High")->setActive(false);
    EXPECT_EQ(Camera::main(), rw.get<Camera>("Low"));
    // Depth 8 now beats every other camera that can render; Hidden, at 9, is still inactive.
    w.findPath("Off")->getComponent<Camera>()->setEnabled(true);
    EXPECT_EQ(Camera::main(), rw.get<Camera>("Off"));
    w.destroy(w.findPath("Off"));
    // The destroy needs a frame to take effect. High was hidden above, so Low is the one left,
    // even with its negative depth.
    w.frameSeconds(0.01);
    EXPECT_EQ(Camera::main(), rw.get<Camera>("Low")) << "a destroyed camera is gone";
}

// The camera stands at z = -10 and looks along +z, so the origin falls on the middle of the
// screen, (640, 360), at a distance of 10. Screen y grows upwards, unlike in many window systems.
TEST(CameraTest, ScreenPointsAreLeftHanded) {
    test::RenderWorld rw;
    rw.load(kCameras);
    Camera* cam = Camera::main();
    Vec3 centre = cam->worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 640, 1e-3);
    EXPECT_NEAR(centre.y, 360, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4) << "distance in front";
    EXPECT_GT(cam->worldToScreenPoint({1, 0, 0}).x, 640) << "+x is to the right";
    EXPECT_GT(cam->worldToScreenPoint({0, 1, 0}).y, 360) << "+y is up";
    // A round trip through a pixel right of and below the middle. The ray is followed to the plane
    // z = 0 by solving origin.z + t * direction.z = 0 for t, which holds whether or not the
    // direction has unit length.
    Ray r = cam->screenPointToRay({960, 180});
    Vec3 hit = r.origin + r.direction * ((0 - r.origin.z) / r.direction.z);
    Vec3 back = cam->worldToScreenPoint(hit);
    EXPECT_NEAR(back.x, 960, 0.05);
    EXPECT_NEAR(back.y, 180, 0.05);
}

// A yaw of +90 degrees turns the view from +z to +x; with the opposite handedness the point would
// lie behind the camera and its z would not be +10.
TEST(CameraTest, TurningTheCameraRightLooksAlongPlusX) {
    test::RenderWorld rw;
    World& w = rw.load(
        R"({"objects": [{"name": "C", "rotation": [0, 90, 0], "components": [{"type": "Camera"}]}]})");
    (void)w;
    Vec3 ahead = Camera::main()->worldToScreenPoint({10, 0, 0});
    EXPECT_NEAR(ahead.x, 640, 1e-2);
    EXPECT_NEAR(ahead.z, 10, 1e-3);
}

// The numbers in the scene must map to the right enum values: shadows 2 to Soft, lightType 0 to
// Spot, fogMode 3 to ExponentialSquared. The empty second material still counts as one and takes
// the default white.
TEST(RenderComponents, ReadFromScenes) {
    test::RenderWorld rw;
    rw.load(R"({"objects": [
      {"name": "Sun", "components": [{"type": "Light", "lightType": 1, "shadows": 2, "intensity": 1.2}]},
      {"name": "Lamp", "components": [{"type": "Light", "lightType": 0, "spotAngle": 50, "range": 25}]},
      {"name": "Road", "components": [{"type": "MeshRenderer", "mesh": "road", "castShadows": false,
        "materials": [{"color": "#808080", "texture": "arrows", "mainTextureOffset": [0, 0.5]}, {}]}]},
      {"name": "Look", "components": [{"type": "RenderSettings", "fog": true, "fogMode": 3}]}
    ]})");
    EXPECT_EQ(rw.get<Light>("Sun")->shadows, LightShadows::Soft);
    EXPECT_EQ(rw.get<Light>("Lamp")->type, LightType::Spot);
    auto* road = rw.get<MeshRenderer>("Road");
    ASSERT_EQ(road->materials.size(), 2u);
    EXPECT_EQ(road->materials[0].mainTextureOffset, Vec2(0, 0.5f));
    EXPECT_EQ(road->materials[1].color, (Color{1, 1, 1, 1}));
    road->setMainTextureOffset({0, 0.75f});
    EXPECT_EQ(road->material().mainTextureOffset, Vec2(0, 0.75f));
    EXPECT_TRUE(RenderSettings::active().fog);
    EXPECT_EQ(RenderSettings::active().fogMode, FogMode::ExponentialSquared);
}

// Weather carries a look of its own: it holds while its object is shown, whatever the order
// in which the looks were enabled, and the scene's own look comes back when it is hidden.
TEST(RenderComponents, TheHighestPriorityLookCounts) {
    test::RenderWorld rw;
    World& w = rw.load(R"({"objects": [
      {"name": "Storm", "active": false, "components": [{"type": "RenderSettings", "priority": 2,
        "ambientIntensity": 0.2, "sunIntensityScale": 0.1}]},
      {"name": "Scene", "components": [{"type": "RenderSettings", "ambientIntensity": 1}]},
      {"name": "Rain", "components": [{"type": "RenderSettings", "priority": 1,
        "ambientIntensity": 0.5, "fog": true}]},
      {"name": "Tied", "components": [{"type": "RenderSettings", "priority": 1,
        "ambientIntensity": 0.7}]}
    ]})");
    // Rain and Tied both have priority 1, and Rain comes first in the scene. Scene gives no
    // priority and ranks below both; Storm is still hidden.
    EXPECT_FLOAT_EQ(RenderSettings::active().ambientIntensity, 0.5f);  // first among equals
    w.findPath("Storm")->setActive(true);
    EXPECT_FLOAT_EQ(RenderSettings::active().ambientIntensity, 0.2f);
    EXPECT_FLOAT_EQ(RenderSettings::active().sunIntensityScale, 0.1f);
    w.findPath("Storm")->setActive(false);
    w.findPath("Rain")->setActive(false);
    EXPECT_FLOAT_EQ(RenderSettings::active().ambientIntensity, 0.7f);
    w.findPath("Tied")->setActive(false);
    EXPECT_FLOAT_EQ(RenderSettings::active().ambientIntensity, 1.0f);
    // Scene sets no sunIntensityScale, so this is the default, and it shows that nothing of
    // Storm's 0.1 stays behind.
    EXPECT_FLOAT_EQ(RenderSettings::active().sunIntensityScale, 1.0f);
}

// Beyond fogHidesBeyond() a surface keeps under half an 8-bit step of its own colour (so it
// need not be drawn); a tenth nearer it still shows.
TEST(RenderComponents, FogHidesWhatLiesWhollyBeyondItsReach) {
    // Works out the fog independently of fogHidesBeyond(): 1 is a clear surface, 0 one lost in
    // fog. For density 0.02 in Exponential mode the share falls to 0.5 / 255 at ln(510) / 0.02,
    // about 312 m; for 0.01 in ExponentialSquared at sqrt(ln(510)) / 0.01, about 250 m.
    auto share = [](const RenderSettings& rs, float d) {  // of the surface's colour left
        switch (rs.fogMode) {
            case FogMode::Linear:
                return std::clamp((rs.fogEndDistance - d) /
                                      std::max(rs.fogEndDistance - rs.fogStartDistance, 1e-3f),
                                  0.0f, 1.0f);
            case FogMode::Exponential:
                return std::exp(-rs.fogDensity * d);
            case FogMode::ExponentialSquared:
                return std::exp(-(rs.fogDensity * d) * (rs.fogDensity * d));
        }
        return 1.0f;
    };
    // When hides is false the expected reach is infinite: fog off, no density, or a linear end
    // before its start.
    struct Case {
        const char* what;
        bool fog;
        FogMode mode;
        float start, end, density;
        bool hides;
    };
    const Case cases[] = {
        {"no fog", false, FogMode::Linear, 40, 400, 0.01f, false},
        {"linear", true, FogMode::Linear, 150, 330, 0.01f, true},
        {"linear from the eye", true, FogMode::Linear, 0, 90, 0.01f, true},
        {"exponential", true, FogMode::Exponential, 40, 400, 0.02f, true},
        {"exponential squared", true, FogMode::ExponentialSquared, 40, 400, 0.01f, true},
        {"exponential without density", true, FogMode::Exponential, 40, 400, 0, false},
        {"linear ending before it starts", true, FogMode::Linear, 400, 40, 0.01f, false},
    };
    for (const Case& c : cases) {
        RenderSettings rs;
        rs.fog = c.fog;
        rs.fogMode = c.mode;
        rs.fogStartDistance = c.start;
        rs.fogEndDistance = c.end;
        rs.fogDensity = c.density;
        float d = rs.fogHidesBeyond();
        // An infinite reach has no near and far side to compare, so these cases end here.
        if (!c.hides) {
            EXPECT_TRUE(std::isinf(d)) << c.what;
            continue;
        }
        ASSERT_TRUE(std::isfinite(d)) << c.what;
        // The limit is tested from both sides, so a reach that is too short fails here and one
        // that is too long fails on the next line. The factor 1.001 leaves room for rounding.
        EXPECT_LT(share(rs, d * 1.001f), 0.5f / 255) << c.what;
        EXPECT_GT(share(rs, d * 0.9f), 0.5f / 255) << c.what;
    }
}

// The renderer starts with no materials; setColor() has to add one before it can write the colour,
// and material() must then return that same one and not add another.
TEST(RenderComponents, MaterialIsMadeOnFirstUse) {
    MeshRenderer r;
    EXPECT_TRUE(r.materials.empty());
    r.setColor({1, 0, 0, 1});
    ASSERT_EQ(r.materials.size(), 1u);
    EXPECT_EQ(r.material().color, (Color{1, 0, 0, 1}));
}

// Rain leaves out playOnAwake and the tests never call play() on it, so it relies on starting by
// itself. The other two wait for play().
const char* kParticles = R"({"objects": [
  {"name": "Coins", "components": [{"type": "ParticleSystem", "preset": "coin-burst", "playOnAwake": false}]},
  {"name": "Rain", "components": [{"type": "ParticleSystem", "preset": "rain"}]},
  {"name": "Flash", "components": [{"type": "ParticleSystem", "preset": "lightning", "playOnAwake": false}]}
]})";

// isEmitting() and isPlaying() end at different times. After 31 frames, about 0.5 s, emission is
// over but living particles keep the system playing; after 151 frames, about 2.5 s, they are gone
// too.
TEST(ParticleSystemTest, CoinBurstPlaysOnceAndEnds) {
    test::RenderWorld rw;
    World& w = rw.load(kParticles);
    auto* coins = rw.get<ParticleSystem>("Coins");
    EXPECT_FALSE(coins->isPlaying());
    coins->play();
    w.frameSeconds(1.0 / 60);
    EXPECT_TRUE(coins->isPlaying());
    EXPECT_EQ(coins->particleCount(), 28);
    for (int i = 0; i < 30; ++i)
        w.frameSeconds(1.0 / 60);
    EXPECT_FALSE(coins->isEmitting());
    EXPECT_TRUE(coins->isPlaying()) << "sparks still flying";
    for (int i = 0; i < 120; ++i)
        w.frameSeconds(1.0 / 60);
    EXPECT_FALSE(coins->isPlaying());
    EXPECT_EQ(coins->particleCount(), 0);
}

TEST(ParticleSystemTest, RainKeepsFallingUntilStopped) {
    test::RenderWorld rw;
    World& w = rw.load(kParticles);
    auto* rain = rw.get<ParticleSystem>("Rain");
    for (int i = 0; i < 180; ++i)
        w.frameSeconds(1.0 / 60);
    EXPECT_TRUE(rain->isEmitting());
    EXPECT_GT(rain->particleCount(), 1000);
    for (const auto& p : rain->particles())
        ASSERT_LT(p.velocity.y, 0);
    // No frame is stepped after this, so stopping with true must end play at once, without waiting
    // for drops in the air.
    rain->stop(true);
    EXPECT_FALSE(rain->isPlaying());
}

TEST(ParticleSystemTest, LightningFlashesTwiceThenEnds) {
    test::RenderWorld rw;
    World& w = rw.load(kParticles);
    auto* flash = rw.get<ParticleSystem>("Flash");
    EXPECT_EQ(flash->flashIntensity(), 0);
    flash->play();
    // The first stroke is at full strength as soon as play() returns, before any frame has run.
    EXPECT_NEAR(flash->flashIntensity(), 1.0f, 1e-6);
    for (int i = 0; i < 12; ++i)
        w.frameSeconds(1.0 / 60);  // 0.2 s
    float between = flash->flashIntensity();
    for (int i = 0; i < 6; ++i)
        w.frameSeconds(1.0 / 60);  // 0.3 s: the second stroke
    // Only the rise from 0.2 s to 0.3 s is checked, which a single fading flash could not give. By
    // 58 frames, just under 1 s, it must all be over.
    EXPECT_GT(flash->flashIntensity(), between);
    for (int i = 0; i < 40; ++i)
        w.frameSeconds(1.0 / 60);
    EXPECT_FALSE(flash->isPlaying());
    EXPECT_EQ(flash->flashIntensity(), 0);
}

TEST(ParticleSystemTest, HidingClearsAndUnknownPresetsAreReported) {
    test::RenderWorld rw;
    // Must exist before the load, since the unknown preset is reported while the scene is being
    // read.
    LogCapture log;
    World& w = rw.load(
        R"({"objects": [{"name": "Odd", "components": [{"type": "ParticleSystem", "preset": "snow"}]},
      {"name": "Rain", "components": [{"type": "ParticleSystem", "preset": "rain"}]}]})");
    EXPECT_EQ(log.count("unknown preset \"snow\""), 1);
    EXPECT_NE(log.lines()[0].text.find("Odd"), std::string::npos);
    // Gives the rain half a second to fall, so that hiding it has something to clear.
    w.frameSeconds(0.5);
    w.findPath("Rain")->setActive(false);
    EXPECT_EQ(rw.get<ParticleSystem>("Rain")->particleCount(), 0);
}

}  // namespace
}  // namespace bw
