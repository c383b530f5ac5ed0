#include "PhysicsFixture.h"

namespace bw::test {
namespace {

class TriggerTest : public PhysicsFixture {};

struct PassCase {
    const char* name;
    float speed;      // m/s along +x
    float thickness;  // of the trigger plate along x
    float radius;     // of the ball
};

class TriggerPassTest : public PhysicsFixture, public ::testing::WithParamInterface<PassCase> {};

// A ball flies through a trigger plate: whatever the speed, one enter then one exit, on both
// objects, even when a single step carries the ball clean over the plate.
TEST_P(TriggerPassTest, EntersOnceAndExitsOnce) {
    const PassCase& p = GetParam();
    Object* zone = staticBox("Zone", {0, 0, 0}, {p.thickness, 4, 4}, true);
    auto* zoneLog = zone->addComponent<TriggerLog>();
    // Off the step grid, so that the fast cases never land on the plate at a step's end.
    Object* b = ball("Ball", {-20.3f, 0, 0}, p.radius, {p.speed, 0, 0});
    auto* ballLog = b->addComponent<TriggerLog>();
    int n = int(std::ceil(40.0f / p.speed * 60.0f)) + 2;
    steps(n);
    ASSERT_GT(b->transform().position().x, 10.0f) << "the ball did not get past the plate";
    EXPECT_EQ(zoneLog->sequence(), "EX");
    EXPECT_EQ(ballLog->sequence(), "EX");
    for (const auto& c : zoneLog->calls)
        EXPECT_EQ(c.other, "Ball");
    for (const auto& c : ballLog->calls)
        EXPECT_EQ(c.other, "Zone");
    EXPECT_EQ(physics().triggerContactCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TriggerPassTest,
                         ::testing::Values(PassCase{"walking", 2, 1, 0.5f},
                                           PassCase{"bus", 25, 0.2f, 0.5f},
                                           PassCase{"fast", 90, 0.1f, 0.25f},
                                           PassCase{"bullet", 600, 0.05f, 0.1f}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(TriggerTest, StayIsCalledOnEveryStepInsideButTheFirst) {
    Object* zone = staticBox("Zone", {0, 0, 0}, {10, 4, 4}, true);
    auto* log = zone->addComponent<TriggerLog>();
    ball("Ball", {0, 0, 0}, 0.5f, {0, 0, 0});
    steps(5);
    EXPECT_EQ(log->count('E'), 1);
    EXPECT_EQ(log->count('S'), 4);
    EXPECT_EQ(log->count('X'), 0);
}

TEST_F(TriggerTest, TriggerRidingOnABodyFindsStaticColliders) {
    Object* post = staticBox("Post", {0, 0, 0}, {0.2f, 3, 0.2f});
    auto* postLog = post->addComponent<TriggerLog>();
    Object* b = ball("Sensor", {-10, 0, 0}, 0.3f, {80, 0, 0});
    b->getComponent<SphereCollider>()->setIsTrigger(true);
    auto* log = b->addComponent<TriggerLog>();
    steps(30);
    EXPECT_EQ(log->sequence(), "EX");
    EXPECT_EQ(postLog->sequence(), "EX");
}

TEST_F(TriggerTest, StaticCollidersInsideStaticTriggersReportNothing) {
    Object* zone = staticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* log = zone->addComponent<TriggerLog>();
    staticBox("Kerb", {0, 0, 0}, {1, 1, 1});
    steps(3);
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(TriggerTest, CallsReachTheBodyObjectWhenTheColliderSitsOnAChild) {
    staticBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
    Object* bus = world->createObject("Bus");
    bus->transform().setPosition({0, 0, 0});
    auto* rb = bus->addComponent<Rigidbody>();
    rb->setUseGravity(false);
    auto* busLog = bus->addComponent<TriggerLog>();
    Object* shell = world->createObject("Shell", bus);
    shell->addComponent<BoxCollider>();
    auto* shellLog = shell->addComponent<TriggerLog>();
    steps(1);
    EXPECT_EQ(busLog->sequence(), "E");
    EXPECT_EQ(shellLog->sequence(), "E");
}

TEST_F(TriggerTest, DisabledComponentsGetNoCalls) {
    Object* zone = staticBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* log = zone->addComponent<TriggerLog>();
    log->setEnabled(false);
    ball("Ball", {0, 0, 0}, 0.5f, {0, 0, 0});
    steps(2);
    EXPECT_TRUE(log->calls.empty());
}

// Every way of taking a collider out while it is inside a trigger ends the contact with an
// exit on both sides (where the side is still there to hear it), and only one.
enum class Leave { DisableBallCollider, HideBall, DestroyBall, DisableZoneCollider, HideZone };

struct LeaveCase {
    const char* name;
    Leave how;
    bool zoneHearsExit;
    bool ballHearsExit;
};

class TriggerLeaveTest : public PhysicsFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeaveTest, GivesOneExit) {
    const LeaveCase& p = GetParam();
    Object* zone = staticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* zoneLog = zone->addComponent<TriggerLog>();
    Object* b = ball("Ball", {0, 0, 0}, 0.5f, {0, 0, 0});
    auto* ballLog = b->addComponent<TriggerLog>();
    auto keepLog = ballLog->sharedFromThis();  // readable after its object is destroyed
    steps(2);
    ASSERT_EQ(zoneLog->sequence(), "E");
    switch (p.how) {
        case Leave::DisableBallCollider:
            b->getComponent<SphereCollider>()->setEnabled(false);
            break;
        case Leave::HideBall:
            b->setActive(false);
            break;
        case Leave::DestroyBall:
            world->destroy(b);
            break;
        case Leave::DisableZoneCollider:
            zone->getComponent<BoxCollider>()->setEnabled(false);
            break;
        case Leave::HideZone:
            zone->setActive(false);
            break;
    }
    steps(3);  // the destroy takes effect at the end of the first of these frames
    EXPECT_EQ(zoneLog->sequence(), p.zoneHearsExit ? "EX" : "E");
    EXPECT_EQ(ballLog->sequence(), p.ballHearsExit ? "EX" : "E");
    EXPECT_EQ(physics().triggerContactCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerLeaveTest,
    ::testing::Values(LeaveCase{"DisableBallCollider", Leave::DisableBallCollider, true, true},
                      LeaveCase{"HideBall", Leave::HideBall, true, false},
                      LeaveCase{"DestroyBall", Leave::DestroyBall, true, false},
                      LeaveCase{"DisableZoneCollider", Leave::DisableZoneCollider, true, true},
                      LeaveCase{"HideZone", Leave::HideZone, false, true}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(TriggerTest, SwitchingBackOnInsideEntersAgain) {
    Object* zone = staticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* log = zone->addComponent<TriggerLog>();
    Object* b = ball("Ball", {0, 0, 0}, 0.5f, {0, 0, 0});
    steps(2);
    b->getComponent<SphereCollider>()->setEnabled(false);
    steps(2);
    b->getComponent<SphereCollider>()->setEnabled(true);
    steps(2);
    EXPECT_EQ(log->sequence(), "EXE");
}

// A trigger's own enter call switching it off (as a pick-up zone does) still gives one exit.
class SwitchOffOnEnter : public Component {
  public:
    void onTriggerEnter(Collider&) override { getComponent<BoxCollider>()->setEnabled(false); }
};

TEST_F(TriggerTest, ZoneSwitchingItselfOffInItsEnterCallExitsOnce) {
    registry.add<SwitchOffOnEnter>("SwitchOffOnEnter");
    Object* zone = staticBox("Zone", {0, 0, 0}, {0.2f, 4, 4}, true);
    zone->addComponent<SwitchOffOnEnter>();
    auto* zoneLog = zone->addComponent<TriggerLog>();
    Object* b = ball("Ball", {-2.7f, 0, 0}, 0.5f, {300, 0, 0});  // over the plate in one step
    auto* ballLog = b->addComponent<TriggerLog>();
    steps(5);
    EXPECT_EQ(ballLog->sequence(), "EX");
    EXPECT_EQ(zoneLog->sequence(), "EX");
}

TEST_F(TriggerTest, TeleportingAcrossAZoneDoesNotTouchIt) {
    Object* zone = staticBox("Zone", {0, 0, 0}, {0.5f, 4, 4}, true);
    auto* log = zone->addComponent<TriggerLog>();
    Object* b = ball("Ball", {-10, 0, 0}, 0.5f, {0, 0, 0});
    steps(2);
    b->transform().setPosition({10, 0, 0});
    steps(2);
    EXPECT_TRUE(log->calls.empty());
    EXPECT_NEAR(b->transform().position().x, 10.0f, 1e-4f);
}

TEST_F(TriggerTest, MovingAStaticZoneOntoABodyEntersIt) {
    Object* zone = staticBox("Zone", {0, 50, 0}, {2, 2, 2}, true);
    auto* log = zone->addComponent<TriggerLog>();
    ball("Ball", {0, 0, 0}, 0.5f, {0, 0, 0});
    steps(2);
    EXPECT_TRUE(log->calls.empty());
    zone->transform().setPosition({0, 0, 0});
    steps(1);
    EXPECT_EQ(log->sequence(), "E");
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

// Whether a trigger hears a resting collider: exact at the edges, including the ones where a
// bounding-box test would say yes.
struct PairCase {
    const char* name;
    bool ballNotBox;  // the resting collider: a ball of radius 0.5, else a unit cube
    Vec3 at;
    Vec3 eulerOfCube;
    bool overlaps;
};

class ShapePairTest : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(ShapePairTest, OverlapIsExact) {
    const PairCase& p = GetParam();
    Object* zone = staticBox("Zone", {0, 0, 0}, {1, 1, 1}, true);
    auto* log = zone->addComponent<TriggerLog>();
    Object* o = world->createObject("Thing");
    o->transform().setPosition(p.at);
    o->transform().setEulerAngles(p.eulerOfCube);
    o->addComponent<Rigidbody>()->setIsKinematic(true);
    if (p.ballNotBox) {
        o->addComponent<SphereCollider>()->setRadius(0.5f);
    } else {
        o->addComponent<BoxCollider>();
    }
    steps(1);
    EXPECT_EQ(log->count('E'), p.overlaps ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ShapePairTest,
    ::testing::Values(PairCase{"cubesFaceToFaceIn", false, {0.99f, 0, 0}, {0, 0, 0}, true},
                      PairCase{"cubesFaceToFaceOut", false, {1.01f, 0, 0}, {0, 0, 0}, false},
                      PairCase{"turnedCubeCornerIn", false, {1.19f, 0, 0}, {0, 45, 0}, true},
                      PairCase{"turnedCubeCornerOut", false, {1.23f, 0, 0}, {0, 45, 0}, false},
                      // Diagonal neighbours whose boxes' bounds overlap but whose edges miss.
                      PairCase{"turnedCubesEdgeOut", false, {0.9f, 0.9f, 0}, {0, 0, 45}, false},
                      PairCase{"turnedCubesEdgeIn", false, {0.8f, 0.8f, 0}, {0, 0, 45}, true},
                      PairCase{"ballByTheCornerIn", true, {0.8f, 0.8f, 0}, {0, 0, 0}, true},
                      PairCase{"ballByTheCornerOut", true, {0.9f, 0.9f, 0}, {0, 0, 0}, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace bw::test
