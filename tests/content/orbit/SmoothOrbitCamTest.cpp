/*
 * Puts a camera rig and its target in a small scene and checks how frames, touches and the mouse
 * change the rig's angles, distance and panning. load() writes the scene with the fields a test
 * asks for, builds the world, runs one frame and hands back the rig's component. Input is queued
 * first and reaches the rig in the next frames() call, so each gesture is a series of queue and
 * step. A test that compares two rigs calls SetUp() between the loads; this destroys the first
 * world, so whatever it needs from the first rig must be read or copied before then.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/orbit/OrbitComponents.h"
#include "content/orbit/SmoothOrbitCam.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderModule.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

class Orbit : public ::testing::Test {
  protected:
    // Also called halfway through some tests, so it begins by dropping the world; a reference from
    // an earlier load() is dead after this.
    void SetUp() override {
        world.reset();
        registerCoreComponents(registry);
        registerPhysicsComponents(registry);
        registerRenderComponents(registry);
        registerOrbitComponents(registry);
        // The query reads overUi each time it is asked, so a test can change the flag after
        // loading.
        Input::setPointerOverUiQuery([this](Vec2) { return overUi; });
        assets.buildList(R"(["orbit"])");
    }
    void TearDown() override {
        world.reset();
        // The query holds a pointer to this fixture and Input outlives it, so it must be taken out
        // here.
        Input::setPointerOverUiQuery(nullptr);
    }
    // A rig with a camera child orbiting a target; extra rig fields and extra root objects.
    SmoothOrbitCam& load(const std::string& rigFields,
                         const std::string& rigRotation = "[10, 0, 0]",
                         const std::string& extraObjects = "") {
        // rigFields is pasted after a field and extraObjects after an object, so each must be
        // empty or begin with a comma.
        assets.scene("orbit", R"({"objects": [
            {"name": "Target", "position": [0, 1, 0]},
            {"name": "Canvas", "components": [{"type": "Canvas"}]},
            {"name": "Rig", "rotation": )" +
                                  rigRotation + R"(, "components": [{"type": "SmoothOrbitCam",
              "target": "Target", "EnableGroundHovering": false)" +
                                  rigFields + R"(}],
             "children": [{"name": "Cam", "components": [{"type": "Camera"}]}]})" +
                                  extraObjects + "]}");
        world = std::make_unique<World>(registry, assets.dir());
        installPhysics(*world);
        // The time scale is not part of the world, so it is set back in case something else
        // changed it.
        Time::setTimeScale(1.0f);
        auto loaded = world->loadSceneNow("orbit");
        EXPECT_TRUE(loaded) << loaded.error();
        frames(1);
        return *world->findPath("Rig")->getComponent<SmoothOrbitCam>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Input comes before the world's frame, so that what was queued is seen in that same
            // frame.
            Input::beginFrame(1.0 / 60.0);
            world->frame(kFixedStep);
        }
    }
    Quat rigRotation() { return world->findPath("Rig")->transform().rotation(); }
    // The press and each move get a frame of their own, and the finger lifts where it last was, so
    // the release adds no movement. From 400 with a step of 20 and 10 steps it ends at 600.
    void touchDrag(Vec2 from, Vec2 step, int steps) {
        Input::queueTouch(1, TouchPhase::Began, from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            Input::queueTouch(1, TouchPhase::Moved, from + step * float(i));
            frames(1);
        }
        Input::queueTouch(1, TouchPhase::Ended, from + step * float(steps));
        frames(1);
    }
    // The fingers start 200 apart and reach 200 + spread in a single frame: pinch(1) ends at 201,
    // pinch(300) at 500.
    void pinch(float spread) {
        Input::queueTouch(1, TouchPhase::Began, {500, 300});
        Input::queueTouch(2, TouchPhase::Began, {700, 300});
        frames(1);
        Input::queueTouch(1, TouchPhase::Moved, {500 - spread / 2, 300});
        Input::queueTouch(2, TouchPhase::Moved, {700 + spread / 2, 300});
        frames(1);
        Input::queueTouch(1, TouchPhase::Ended, {500 - spread / 2, 300});
        Input::queueTouch(2, TouchPhase::Ended, {700 + spread / 2, 300});
        frames(1);
    }
    ComponentRegistry registry;
    TempAssets assets;
    std::unique_ptr<World> world;
    bool overUi = false;
};

TEST_F(Orbit, StartUpReadsItsAnglesAndPlacesItselfBehindTheTarget) {
    auto& cam = load(R"(, "distance": 6, "EnableOrbiting": true)", "[20, 90, 0]");
    EXPECT_NEAR(cam.rotationXAxis, 20, 0.01);
    EXPECT_NEAR(cam.rotationYAxis, 90, 0.01);
    // The scene names no camera for this field; the rig has found its own child.
    EXPECT_EQ(cam.targetPanCam.get(), world->findPath("Rig/Cam"));
    Vec3 toRig = world->findPath("Rig")->transform().position() - Vec3(0, 1, 0);
    EXPECT_NEAR(glm::length(toRig), 6, 0.01);
    EXPECT_LT(toRig.x, 0) << "yaw 90 looks along +x from -x";
    EXPECT_GT(toRig.y, 0) << "a positive pitch looks down from above";
}

TEST_F(Orbit, ARigPitchedBelowTheHorizonReadsNearThreeSixtyAndIsClamped) {
    auto& cam = load("", "[-10, 0, 0]");
    EXPECT_NEAR(cam.rotationXAxis, 80, 0.01) << "350 clamped to yMaxLimit";
}

TEST_F(Orbit, AutomaticOrbitingStopsAtTheYawLimitUnlessBothAreZero) {
    auto& limited =
        load(R"(, "enableAutomaticOrbiting": true, "orbitingSpeed": 40, "InputSelection": 1)");
    frames(300);
    EXPECT_FLOAT_EQ(limited.rotationYAxis, 360);
    SetUp();
    auto& free =
        load(R"(, "enableAutomaticOrbiting": true, "orbitingSpeed": 40, "InputSelection": 1,
                         "xMinLimit": 0, "xMaxLimit": 0)");
    // The same 5 s as above; 1000 is far past 360, so the yaw is neither stopped nor wrapped
    // round.
    frames(300);
    EXPECT_GT(free.rotationYAxis, 1000);
}

TEST_F(Orbit, YawVelocitySettlesNearHalfTheOrbitingSpeed) {
    auto& cam = load(
        R"(, "enableAutomaticOrbiting": true, "orbitingSpeed": 1, "xMinLimit": 0, "xMaxLimit": 0)");
    frames(200);
    // t is 1/30, so the expected velocity is 0.9667 / 1.9667 = 0.4915, the v that solves v = (1 -
    // t)(1 - v).
    float t = (1.0f / 60.0f) * 2.0f;
    EXPECT_NEAR(cam.velocityX, (1 - t) / (2 - t), 1e-3);
}

TEST_F(Orbit, BothPitchLimitsZeroLeaveThePitchUnclamped) {
    auto& cam = load(R"(, "yMinLimit": 0, "yMaxLimit": 0)");
    cam.velocityY = -50;  // pitch goes up by 50 a frame, eased
    frames(10);
    // Well above 80, where the default upper limit holds the pitch in the test of a rig below the
    // horizon.
    EXPECT_GT(cam.rotationXAxis, 150);
}

TEST_F(Orbit, OrbitingSwitchesItselfOffAfterFiveAndAHalfSeconds) {
    auto& cam = load("");
    // 324 frames and the one in load() make 5.42 s; ten more make 5.58 s, so the two checks stand
    // on either side of 5.5 s.
    frames(int(5.4 * 60));
    EXPECT_TRUE(cam.EnableOrbiting);
    frames(10);
    EXPECT_FALSE(cam.EnableOrbiting);
}

TEST_F(Orbit, WithOrbitingOffDragsChangeTheAnglesButNotTheOrientation) {
    auto& cam = load(R"(, "InputSelection": 2)");
    cam.EnableOrbiting = false;
    Quat before = rigRotation();
    float yaw = cam.rotationYAxis;
    touchDrag({400, 300}, {20, 0}, 10);
    EXPECT_NE(cam.rotationYAxis, yaw);
    Quat after = rigRotation();
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(before, after)), 1.0f, 1e-5f);
}

TEST_F(Orbit, OneFingerOrbitsWithAFiniteGain) {
    auto& cam = load(R"(, "InputSelection": 2)");
    float yaw = cam.rotationYAxis;
    touchDrag({400, 300}, {10, 0}, 5);
    // Checked apart from the comparison below, which an infinite yaw would pass.
    EXPECT_TRUE(std::isfinite(cam.rotationYAxis));
    EXPECT_GT(cam.rotationYAxis, yaw);
}

TEST_F(Orbit, AnyPinchDrivesTheDistanceTowardABoundAtTheSameRate) {
    auto& small = load(R"(, "InputSelection": 2, "distance": 10)");
    pinch(1);
    // Copied, since the rig goes with its world in SetUp().
    float afterSmall = small.distance;
    SetUp();
    auto& large = load(R"(, "InputSelection": 2, "distance": 10)");
    pinch(300);
    EXPECT_LT(afterSmall, 10) << "fingers apart zoom in";
    EXPECT_NEAR(afterSmall, large.distance, 1e-4);
}

TEST_F(Orbit, PanKeyOnThePrimaryButtonTurnsOneFingerDragsIntoPans) {
    auto& one = load(R"(, "InputSelection": 2, "enablePanning": true, "panKey": 323)");
    touchDrag({400, 300}, {10, 5}, 5);
    EXPECT_NE(one.velocityPanX, 0);
    SetUp();
    auto& two = load(R"(, "InputSelection": 2, "enablePanning": true, "panKey": 0)");
    touchDrag({400, 300}, {10, 5}, 5);
    EXPECT_EQ(two.velocityPanX, 0) << "one finger only orbits";
}

TEST_F(Orbit, MouseDragsOrbitWithTheOrbitKeyAndPanWithThePanKey) {
    auto& cam =
        load(R"(, "InputSelection": 1, "orbitKey": 323, "enablePanning": true, "panKey": 324,
                        "xMinLimit": 0, "xMaxLimit": 0)");
    // Presses, moves 75 to the right in five frames and lets go. Button 0 answers to key 323 and
    // button 1 to 324.
    auto drag = [&](int button) {
        Input::queueMouseMove({400, 300});
        frames(1);  // the pointer goes back first: that move is no drag
        Input::queueMouseButton(button, true);
        frames(1);
        for (int i = 1; i <= 5; ++i) {
            Input::queueMouseMove({400.0f + 15 * i, 300});
            frames(1);
        }
        Input::queueMouseButton(button, false);
        frames(1);
    };
    float yaw = cam.rotationYAxis;
    drag(0);
    EXPECT_GT(cam.rotationYAxis, yaw + 1) << "the primary button orbits";
    EXPECT_EQ(cam.velocityPanX, 0);
    drag(1);
    EXPECT_NE(cam.velocityPanX, 0) << "the secondary button pans";
}

TEST_F(Orbit, TheInterfaceBlocksDragsButNotTheWheel) {
    auto& cam = load(
        R"(, "InputSelection": 1, "orbitKey": 323, "UiBlocksInteraction": true, "distance": 8)");
    // Stays set to the end, so the wheel turn below also happens over the interface.
    overUi = true;
    float yaw = cam.rotationYAxis;
    Input::queueMouseMove({400, 300});
    Input::queueMouseButton(0, true);
    frames(1);
    for (int i = 0; i < 5; ++i) {
        Input::queueMouseMove({410.0f + 10 * i, 300});
        frames(1);
    }
    Input::queueMouseButton(0, false);
    Input::queueWheel({0, 1});
    frames(1);
    EXPECT_FLOAT_EQ(cam.rotationYAxis, yaw);
    EXPECT_LT(cam.distance, 8) << "the wheel zooms in over the interface too";
}

TEST_F(Orbit, TheGroundSetsAPitchFloorAndAWallPullsTheCameraIn) {
    // EnableGroundHovering is now in the scene text twice, and the test counts on the later value.
    // The floor's top is at y = 0 and the rig starts near 1 + 10 sin 10° = 2.7, far below the
    // hover distance of 50. The wall spans z from -5.5 to -4.5, between the target at 0 and the
    // rig near -9.8.
    auto& cam = load(
        R"(, "EnableGroundHovering": true, "GroundHoverDistance": 50, "distance": 10,
                        "NoObjectsBetween": true, "distanceMin": 2)",
        "[10, 0, 0]",
        R"(, {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
                        {"name": "Wall", "position": [0, 1, -5], "components": [{"type": "BoxCollider", "size": [20, 20, 1]}]})");
    frames(30);
    EXPECT_FLOAT_EQ(cam.yMinLimit, cam.rotationXAxis) << "closer than the hover distance";
    EXPECT_LT(cam.distance, 10) << "the wall between target and camera pulls it in";
}

}  // namespace
}  // namespace bw::test
