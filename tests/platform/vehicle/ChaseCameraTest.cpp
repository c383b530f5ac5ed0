#include "DriveFixture.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/ChaseCamera.h"

namespace bw::test {
namespace {

class ChaseCameraTest : public FlatFixture {
  protected:
    // Makes a new camera object on each call, so keep the reference instead of calling again. The
    // world owns the object.
    ChaseCamera& camera() {
        Object* o = d.world->createObject("Main Camera");
        return *o->addComponent<ChaseCamera>();
    }
};

TEST_F(ChaseCameraTest, SitsBehindAndAboveTheBusLookingAtIt) {
    BusVehicle& bus = spawn();
    ChaseCamera& cam = camera();
    d.frames(2);
    Vec3 busPos = bus.transform().position();
    Vec3 camPos = cam.transform().position();
    EXPECT_NEAR(camPos.z, busPos.z - cam.distance, 0.5f);
    EXPECT_NEAR(camPos.y, busPos.y + cam.height, 0.5f);
    Vec3 toBus = glm::normalize(busPos + Vec3(0, cam.lookHeight, 0) - camPos);
    // The dot product of two unit vectors is the cosine of the angle between them; 0.98 allows
    // about 11 degrees off the target.
    EXPECT_GT(glm::dot(cam.transform().forward(), toBus), 0.98f);
}

// The player's zoom moves the camera out along its line; looking ahead puts the bus lower in
// the frame.
TEST_F(ChaseCameraTest, ZoomAndLookForwardPlaceTheView) {
    BusVehicle& bus = spawn();
    ChaseCamera& cam = camera();
    cam.lookForward = 7;
    ChaseCamera::setZoom(1.5f);
    d.frames(2);
    Vec3 busPos = bus.transform().position();
    Vec3 camPos = cam.transform().position();
    EXPECT_NEAR(camPos.z, busPos.z - cam.distance * 1.5f, 0.5f);
    EXPECT_NEAR(camPos.y, busPos.y + cam.height * 1.5f, 0.5f);
    Vec3 toAhead = glm::normalize(busPos + Vec3(0, cam.lookHeight, 7) - camPos);
    EXPECT_GT(glm::dot(cam.transform().forward(), toAhead), 0.98f);
    ChaseCamera::setZoom(9);
    EXPECT_EQ(ChaseCamera::zoom(), 1.6f) << "held to its range";
    ChaseCamera::setZoom(1);
}

TEST_F(ChaseCameraTest, FollowsTheBusRoundATurnAndTrailsIt) {
    BusVehicle& bus = spawn();
    ChaseCamera& cam = camera();
    float behindMin = 1e9f;
    for (int i = 0; i < 8 * 60; ++i) {
        // Drives straight at first, then at full right lock, so the camera has to swing round with
        // a bus that is already moving.
        bus.setInput(pedal(0.3f, 0, i > 120 ? 1.0f : 0.0f));
        d.frames(1);
        Vec3 rel = cam.transform().position() - bus.transform().position();
        // Projects the offset onto the bus's forward direction and flips the sign, which gives the
        // metres behind the bus. The minimum catches a moment when the camera cut across or ran
        // ahead.
        behindMin = std::min(behindMin, -glm::dot(rel, bus.transform().forward()));
        // It moves after the bus in the same frame: never more than a frame's travel stale.
        EXPECT_LT(glm::length(Vec2(rel.x, rel.z)), cam.distance + 2.0f);
    }
    EXPECT_GT(bus.transform().forward().x, 0.5f);  // the bus has turned
    EXPECT_GT(behindMin, 3.0f);                    // and the camera stayed behind it all the way
}

TEST_F(ChaseCameraTest, PullsInWhenAWallStandsBetweenItAndTheBus) {
    BusVehicle& bus = spawn();
    ChaseCamera& cam = camera();
    d.frames(2);
    // The allowed distance is measured from a pivot lookHeight above the bus, not from the bus's
    // own position.
    EXPECT_NEAR(cam.allowedDistance(),
                glm::length(cam.transform().position() -
                            (bus.transform().position() + Vec3(0, cam.lookHeight, 0))),
                1e-3f);
    // A wall across the road 5 m behind the bus.
    Object* wall = d.world->createObject("Wall");
    wall->transform().setPosition(bus.transform().position() + Vec3(0, 3, -5));
    wall->addComponent<BoxCollider>()->setSize({20, 6, 0.5f});
    d.frames(2);
    Vec3 pivot = bus.transform().position() + Vec3(0, cam.lookHeight, 0);
    RaycastHit hit;
    // A failure message is built only when the check fails, so hit is read only after something
    // was really hit.
    EXPECT_FALSE(Physics::linecast(pivot, cam.transform().position(), hit,
                                   QueryOptions{false, bus.gameObject()}))
        << "the camera is behind " << hit.object()->name();
    EXPECT_LT(cam.allowedDistance(), 5.0f);
    EXPECT_GT(cam.transform().position().z, wall->transform().position().z);
    wall->getComponent<BoxCollider>()->setEnabled(false);
    d.seconds(3);
    // This distance runs along the sloping line from pivot to camera, so at full reach it is
    // longer than cam.distance. With 10 back and 3 up, for example, it would be about 10.4.
    EXPECT_GT(cam.allowedDistance(), cam.distance);  // eased back out
}

TEST_F(ChaseCameraTest, CockpitViewSitsAtTheDriversEyes) {
    BusVehicle& bus = spawn();
    ChaseCamera& cam = camera();
    // The first call changes from the chase view to the cockpit and the second one leaves it
    // again, which the test sees as a camera more than 5 away from the driver's eyes.
    cam.nextView();
    d.frames(1);
    Object* eyes = bus.gameObject()->find("CockpitView");
    EXPECT_LT(glm::length(cam.transform().position() - eyes->transform().position()), 1e-4f);
    EXPECT_GT(glm::dot(cam.transform().forward(), bus.transform().forward()), 0.999f);
    cam.nextView();
    d.frames(1);
    EXPECT_GT(glm::length(cam.transform().position() - eyes->transform().position()), 5.0f);
}

// Looking back: from ahead of the bus, facing it and the road behind, in the chase view; over
// the driver's shoulder in the cab; let go, the view is the usual one at once.
TEST_F(ChaseCameraTest, LookBackTurnsTheViewRoundWhileHeld) {
    BusVehicle& bus = spawn();
    ChaseCamera& cam = camera();
    d.frames(2);
    Vec3 fwd = bus.transform().forward();
    auto ahead = [&] {
        return glm::dot(cam.transform().position() - bus.transform().position(), fwd);
    };
    EXPECT_LT(ahead(), -5.0f);
    cam.lookBack = true;
    d.frames(1);
    EXPECT_TRUE(cam.lookingBack());
    EXPECT_GT(ahead(), 5.0f);
    EXPECT_LT(glm::dot(cam.transform().forward(), fwd), -0.5f);
    cam.nextView();
    d.frames(1);
    EXPECT_LT(glm::dot(cam.transform().forward(), fwd), -0.999f);
    cam.lookBack = false;
    d.frames(1);
    EXPECT_GT(glm::dot(cam.transform().forward(), fwd), 0.999f);
}

// The right stick turns the driver's head as far as it is pushed: to the right, up; let go,
// the head comes back to the road ahead. A stick resting a little off centre does nothing.
TEST_F(ChaseCameraTest, TheRightStickTurnsTheHeadInTheCab) {
    BusVehicle& bus = spawn();
    ChaseCamera& cam = camera();
    cam.nextView();
    d.frames(2);
    const Vec3 fwd = bus.transform().forward(), right = bus.transform().right();
    struct Case {
        float x, y;
        float rightward, upward;  // of the view's direction, after a second held
    } cases[] = {{1, 0, std::sin(glm::radians(cam.stickLookYaw)), 0},
                 {-0.5f, 0, -std::sin(glm::radians(cam.stickLookYaw * (0.5f - 0.15f) / 0.85f)), 0},
                 {0, 1, 0, std::sin(glm::radians(cam.stickLookPitch))},
                 {0.1f, -0.1f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Input::setGamepadAxis(int(GamepadAxis::RightX), c.x);
        Input::setGamepadAxis(int(GamepadAxis::RightY), c.y);
        d.seconds(1);
        Vec3 look = cam.transform().forward();
        EXPECT_NEAR(glm::dot(look, right), c.rightward, 0.03f);
        EXPECT_NEAR(look.y, c.upward, 0.03f);
        Input::setGamepadAxis(int(GamepadAxis::RightX), 0);
        Input::setGamepadAxis(int(GamepadAxis::RightY), 0);
        d.seconds(2);
        EXPECT_GT(glm::dot(cam.transform().forward(), fwd), 0.995f) << "the head did not come back";
    }
    Input::reset();
}

// The bus's mirror views are shown only while the cab is looked from.
TEST_F(ChaseCameraTest, MirrorViewsAreShownOnlyInTheCockpitView) {
    BusVehicle& bus = spawn();
    ChaseCamera& cam = camera();
    Object* views = bus.gameObject()->find(cam.mirrorViews);
    ASSERT_NE(views, nullptr);
    d.frames(1);
    EXPECT_FALSE(views->activeSelf());
    cam.nextView();
    d.frames(1);
    EXPECT_TRUE(views->activeSelf());
    cam.nextView();
    d.frames(1);
    EXPECT_FALSE(views->activeSelf());
}

}  // namespace
}  // namespace bw::test
