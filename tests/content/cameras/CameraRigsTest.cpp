/*
 * Runs the camera components in a small scene written as JSON, one fixed step at a time, and
 * compares angles and positions between the steps. The fixture registers the component types,
 * loads the scene and runs one frame before a test body starts. Shakes are started on the separate
 * Host object, not on the camera they move. The angle clamp is a static function, so its test
 * needs no world.
 */
#include <gtest/gtest.h>

#include "app/Game.h"
#include "content/cameras/CameraControll.h"
#include "content/cameras/CameraRotate.h"
#include "content/cameras/cameraShake.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

class CameraRigs : public ::testing::Test {
  protected:
    void SetUp() override {
        registerGameComponents();
        assets.scene("rigs", R"({"objects": [
          {"name": "Host", "components": [{"type": "Image"}]},
          {"name": "Rig", "position": [0, 0, -5], "components": [{"type": "CameraRotate"}]},
          {"name": "Still", "position": [0, 0, -5],
           "components": [{"type": "CameraRotate", "rotateOnOff": 0}]},
          {"name": "Shaken", "position": [0.4, 0.3, 2], "components": [{"type": "cameraShake"}]},
          {"name": "Reference", "rotation": [10, 70, 0]},
          {"name": "Control", "components": [{"type": "CameraControll", "Cam": "Shaken",
                                              "Rotation": "Reference"}]}
        ]})");
        world = std::make_unique<World>(ComponentRegistry::global(), assets.dir());
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // objects they look up without checking for null.
        ASSERT_TRUE(world->loadSceneNow("rigs"));
        world->frame(kFixedStep);
    }
    Object* find(const char* p) { return world->findPath(p); }
    TempAssets assets;
    std::unique_ptr<World> world;
};

// A full turn is added or taken off once at most: -400 becomes -40, and -800 stops at -440, which
// the wide limits let through. 200 is within one turn, so it is not wrapped to -160 but clamped to
// 80.
TEST(CameraRotateClamp, WrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, out;
    } cases[] = {{-400, -80, 80, -40}, {400, -80, 80, 40}, {-90, -80, 80, -80},
                 {200, -80, 80, 80},   {30, -80, 80, 30},  {-800, -1000, 1000, -440}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(c.angle, c.min, c.max), c.out) << c.angle;
}

TEST_F(CameraRigs, ShakeJittersLocalXYAndRestoresThePosition) {
    auto* shake = find("Shaken")->getComponent<cameraShake>();
    Component* host = find("Host")->getComponent<Image>();
    Vec3 start = find("Shaken")->transform().localPosition();
    // With no time to run, the routine must leave the position as it was straight after
    // startRoutine, before any frame has passed.
    for (float duration : {0.0f, -1.0f}) {
        host->startRoutine(shake->Shake(duration, 0.5f));
        EXPECT_EQ(find("Shaken")->transform().localPosition(), start) << duration;
    }
    host->startRoutine(shake->Shake(0.25f, 0.5f));
    int shaken = 0;
    for (int f = 0; f < 20; ++f) {
        Vec3 p = find("Shaken")->transform().localPosition();
        if (p != start) {
            ++shaken;
            // The bound is on the position itself, not on its distance from the start: a jitter
            // added to the starting x of 0.4 could reach 0.9.
            EXPECT_LE(std::abs(p.x), 0.5f);
            EXPECT_LE(std::abs(p.y), 0.5f);
            EXPECT_FLOAT_EQ(p.z, start.z);
        }
        world->frame(kFixedStep);
    }
    EXPECT_EQ(shaken, 15);  // one frame per 1/60 s of the quarter second, then restored
    EXPECT_EQ(find("Shaken")->transform().localPosition(), start);
}

TEST_F(CameraRigs, ADestroyedCameraEndsItsShake) {
    auto* shake = find("Shaken")->getComponent<cameraShake>();
    // The routine runs on Host, which outlives the camera, so the shake has to end because its
    // camera is gone. Five frames are far less than its five seconds, so it cannot have simply run
    // out.
    auto h = find("Host")->getComponent<Image>()->startRoutine(shake->Shake(5, 0.5f));
    world->destroy(find("Shaken"));
    for (int f = 0; f < 5; ++f)
        world->frame(kFixedStep);
    EXPECT_FALSE(h.running());
}

TEST_F(CameraRigs, SetCamTurnsTheCameraToTheReference) {
    CameraControll::Instance->SetCam();
    Quat want = find("Reference")->transform().rotation();
    Quat got = find("Shaken")->transform().rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(want, got)), 1.0f, 1e-5f);
}

TEST_F(CameraRigs, TheRigTurnsByItselfFromTheFiftyFirstIdleFrameUnlessSwitchedOff) {
    auto* rig = find("Rig")->getComponent<CameraRotate>();
    auto* still = find("Still")->getComponent<CameraRotate>();
    rig->Init();
    still->Init();
    rig->idleTimer = rig->idleSmooth = 0;  // the scene's first frame was idle already
    float x0 = rig->xDeg, s0 = still->xDeg;
    int firstTurn = -1;
    for (int f = 1; f <= 60; ++f) {
        world->frame(kFixedStep);
        if (firstTurn < 0 && rig->xDeg != x0) firstTurn = f;
    }
    EXPECT_EQ(firstTurn, 51);
    EXPECT_FLOAT_EQ(still->xDeg, s0);
    EXPECT_EQ(find("Cam Target") != nullptr, true);  // made for the rigs without a target
}

}  // namespace
}  // namespace bw::test
