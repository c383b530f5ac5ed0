/*
 * Drives whole buses through the physics and checks the motion that results, mostly as ranges
 * rather than exact figures. A typical test spawns a bus, holds an input for some seconds and then
 * reads speed, gear, position or orientation. The input comes from pedal(), whose arguments are
 * throttle, brake and steer in that order. Speed is signed: forward is positive, reversing
 * negative. The last test does without the fixture, because it needs a world that starts with no
 * physics.
 */
#include "DriveFixture.h"

namespace bw::test {
namespace {

class BusDrivingTest : public FlatFixture {};

TEST_F(BusDrivingTest, SettlesOnItsWheelsUpright) {
    BusVehicle& bus = spawn();
    EXPECT_TRUE(bus.simulated());
    EXPECT_EQ(bus.wheelsOnGround(), 4);
    EXPECT_GT(bus.transform().up().y, 0.999f);
    float y = bus.transform().position().y;
    EXPECT_NEAR(y, -0.1f, 0.1f);  // sits down on its springs
    // Half a second more must hardly change the height, which tells a bus at rest from one that is
    // still sinking or bouncing.
    d.seconds(0.5);
    EXPECT_NEAR(bus.transform().position().y, y, 0.002f);
    Vec3 v = body(bus).velocity();
    // Leaves out the vertical part, so only sliding or rolling over the ground counts here.
    EXPECT_LT(glm::length(Vec2(v.x, v.z)), 0.01f);
    EXPECT_NEAR(bus.wheelbase(), 6.0f, 1e-3f);
}

TEST_F(BusDrivingTest, FullThrottlePullsAwayLikeAHeavyBusAndChangesUp) {
    BusVehicle& bus = spawn();
    Vec3 start = bus.transform().position();
    hold(bus, pedal(1), 5);
    float v5 = bus.speed();
    EXPECT_GT(v5, 5.0f);   // 18 km/h
    EXPECT_LT(v5, 13.0f);  // 47 km/h: no sports car
    // Carries on from the first five seconds, so gear and distance are judged after fifteen
    // seconds of full throttle.
    hold(bus, pedal(1), 10);
    EXPECT_GE(bus.gear(), 3);
    Vec3 travelled = bus.transform().position() - start;
    EXPECT_GT(travelled.z, 50.0f);
    EXPECT_LT(std::abs(travelled.x), 0.5f);  // straight ahead
}

TEST_F(BusDrivingTest, GovernorHoldsTopSpeed) {
    BusVehicle& bus = spawn();
    hold(bus, pedal(1), 50);
    // The upper margin is narrow and the lower one wide: the bus may settle a little under
    // topSpeed but hardly over it.
    EXPECT_LT(bus.speed(), bus.topSpeed + 0.3f);
    EXPECT_GT(bus.speed(), bus.topSpeed - 2.0f);
}

TEST_F(BusDrivingTest, RollingResistanceAndDragSlowACoastingBus) {
    BusVehicle& bus = spawn();
    hold(bus, pedal(1), 14);
    float before = bus.speed();
    ASSERT_GT(before, 15.0f);
    // Ten seconds at 0.12 m/s² would cost 1.2 m/s from rolling resistance alone, which is why a
    // loss of at least 1 m/s can be asked for.
    hold(bus, pedal(0), 10);
    float after = bus.speed();
    // About 0.12 m/s² of rolling resistance plus the drag: a few m/s lost, not all.
    EXPECT_LT(after, before - 1.0f);
    EXPECT_GT(after, before - 6.0f);
}

TEST_F(BusDrivingTest, FullBrakeStopsWithinABusStopsLength) {
    BusVehicle& bus = spawn();
    hold(bus, pedal(1), 10);
    float v = bus.speed();
    ASSERT_GT(v, 12.0f);
    float z0 = bus.transform().position().z;
    int steps = 0;
    // Brakes one short step at a time so that the distance is taken where the bus stops. The cap
    // of 600 steps ends the loop if it never does, and the assertion after it reports that.
    while (bus.speed() > 0.05f && steps < 600) {
        hold(bus, pedal(0, 1), 1.0 / 60);
        ++steps;
    }
    ASSERT_LT(steps, 600);
    float distance = bus.transform().position().z - z0;
    hold(bus, pedal(0, 1), 0.3);  // a moment more on the brake stays stopped
    EXPECT_LT(std::abs(bus.speed()), 0.05f);
    // Stopping distance at a steady deceleration a is v² / (2a). From 12 m/s at 4 m/s² that is 144
    // / 8 = 18 m, and the bus must need less.
    EXPECT_LT(distance, v * v / (2 * 4.0f));   // better than 4 m/s²
    EXPECT_GT(bus.transform().up().y, 0.99f);  // no nose-over
}

TEST_F(BusDrivingTest, BrakeHeldAtAStandstillBacksUp) {
    BusVehicle& bus = spawn();
    // Reverse must not engage during the first 0.3 s on the brake. Holding it for longer does
    // select gear -1, and the bus then backs up within reverseTopSpeed.
    hold(bus, pedal(0, 1), 0.3);
    EXPECT_GT(bus.speed(), -0.05f);  // not at once
    hold(bus, pedal(0, 1), 6);
    EXPECT_EQ(bus.gear(), -1);
    EXPECT_LT(bus.speed(), -2.0f);
    EXPECT_GT(bus.speed(), -bus.reverseTopSpeed - 0.3f);
    hold(bus, pedal(1), 3);  // the accelerator stops it, then drives forwards
    EXPECT_GT(bus.speed(), 0.0f);
    EXPECT_EQ(bus.gear(), 1);
}

TEST_F(BusDrivingTest, AutopilotStyleBrakeNeverReverses) {
    BusVehicle& bus = spawn();
    VehicleInput in = pedal(0, 1);
    // Turns off the change to reverse that the brake otherwise makes at a standstill, so three
    // seconds on the brake must leave the bus where it is.
    in.brakeReverses = false;
    hold(bus, in, 3);
    EXPECT_GT(bus.speed(), -0.05f);
}

TEST_F(BusDrivingTest, WithoutControlInputIsIgnoredAndTheBusBrakes) {
    BusVehicle& bus = spawn();
    hold(bus, pedal(1), 8);
    ASSERT_GT(bus.speed(), 8.0f);
    // Control is taken away while the bus is moving and the throttle is still being asked for. It
    // must brake to a stop by itself, and then ignore throttle and steering until control is given
    // back.
    bus.setCanControl(false);
    hold(bus, pedal(1), 6);
    EXPECT_LT(std::abs(bus.speed()), 0.05f);
    Vec3 parked = bus.transform().position();
    hold(bus, pedal(1, 0, 1), 3);
    EXPECT_LT(glm::length(bus.transform().position() - parked), 0.05f);
    bus.setCanControl(true);
    hold(bus, pedal(1), 2);
    EXPECT_GT(bus.speed(), 1.0f);
}

TEST_F(BusDrivingTest, EngineOffGivesNoDriveAndSilencesTheEngine) {
    BusVehicle& bus = spawn();
    AudioSource* engine = bus.engineAudio.get();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->isPlaying());
    bus.setEngineRunning(false);
    EXPECT_FALSE(engine->isPlaying());
    hold(bus, pedal(1), 3);
    EXPECT_LT(std::abs(bus.speed()), 0.05f);
    // Gear 0 is neutral: throttle with the engine off must not select a driving gear.
    EXPECT_EQ(bus.gear(), 0);
    bus.setEngineRunning(true);
    EXPECT_TRUE(engine->isPlaying());
    hold(bus, pedal(1), 3);
    EXPECT_GT(bus.speed(), 2.0f);
}

TEST_F(BusDrivingTest, SteeringRightTurnsTowardsPlusX) {
    BusVehicle& bus = spawn();
    hold(bus, pedal(0.4f, 0, 1), 6);
    Vec3 fwd = bus.transform().forward();
    EXPECT_GT(fwd.x, 0.3f);
    // Steering to the right gives a positive angle, matching the positive steer input.
    EXPECT_GT(bus.steerAngle(), 20.0f);
}

TEST_F(BusDrivingTest, SteeringLimitNarrowsWithSpeed) {
    BusVehicle& bus = spawn();
    // The two ends of the range: the full angle at a standstill and the narrow one at 40.
    EXPECT_FLOAT_EQ(bus.steerLimit(0), bus.maxSteerAngle);
    EXPECT_FLOAT_EQ(bus.steerLimit(40), bus.highSpeedSteerAngle);
    hold(bus, pedal(1), 14);
    ASSERT_GT(bus.speed(), 15.0f);
    hold(bus, pedal(0, 0, 1), 0.5);
    EXPECT_LE(bus.steerAngle(), bus.steerLimit(bus.speed()) + 2.0f);
    // The same full steer input that gives maxSteerAngle at rest must give less than half of it at
    // this speed.
    EXPECT_LT(bus.steerAngle(), 0.5f * bus.maxSteerAngle);
}

TEST_F(BusDrivingTest, HardTurnAtSpeedDoesNotRollTheBusOver) {
    BusVehicle& bus = spawn();
    hold(bus, pedal(1), 12);
    ASSERT_GT(bus.speed(), 14.0f);
    float minUp = 1;
    for (int i = 0; i < 6 * 60; ++i) {
        // Full lock to the right for 180 frames, then full lock to the left for as many. The
        // sudden swap throws the weight across the bus, which is harder on it than one steady
        // turn.
        bus.setInput(pedal(1, 0, i < 180 ? 1.0f : -1.0f));
        d.frames(1);
        // Keeps the worst tilt of the whole run. A check at the end alone would miss a bus that
        // tipped and came back.
        minUp = std::min(minUp, bus.transform().up().y);
    }
    EXPECT_GT(minUp, 0.97f);
    EXPECT_EQ(bus.wheelsOnGround(), 4);
}

TEST_F(BusDrivingTest, SixWheelerDrivesStraightToo) {
    BusVehicle& bus = spawn("bus_1");
    EXPECT_EQ(bus.wheelsOnGround(), 6);
    Vec3 start = bus.transform().position();
    hold(bus, pedal(1), 8);
    EXPECT_GT(bus.speed(), 4.0f);
    EXPECT_LT(std::abs(bus.transform().position().x - start.x), 0.5f);
}

TEST_F(BusDrivingTest, KinematicBusStaysPutUnderThrottleAndPush) {
    BusVehicle& bus = spawn();
    hold(bus, pedal(1), 3);
    // The bus is already rolling when it is frozen, so the test also covers speed left over from
    // before. Position and rotation are then compared exactly, since a kinematic body must not
    // move even slightly under throttle or force.
    body(bus).setIsKinematic(true);
    Vec3 frozen = bus.transform().position();
    Quat frozenRot = bus.transform().rotation();
    for (int i = 0; i < 120; ++i) {
        bus.setInput(pedal(1, 0, 1));
        body(bus).addForce({0, 0, 1e6f});
        d.frames(1);
    }
    EXPECT_EQ(bus.transform().position(), frozen);
    EXPECT_EQ(bus.transform().rotation(), frozenRot);
    body(bus).setIsKinematic(false);  // and it drives off again from a standstill
    // The speed it had before the freeze must not return once physics takes over again.
    EXPECT_EQ(body(bus).velocity(), Vec3(0));
    hold(bus, pedal(1), 2);
    EXPECT_GT(bus.speed(), 1.0f);
}

TEST_F(BusDrivingTest, WheelsSpinAndSteerWithTheBus) {
    BusVehicle& bus = spawn();
    Object* fl = bus.gameObject()->find("Wheels/FL");
    Object* rl = bus.gameObject()->find("Wheels/RL");
    ASSERT_TRUE(fl && rl);
    hold(bus, pedal(0.3f, 0, 1), 1);
    // Taking out the bus's own rotation leaves the wheel's rotation relative to the body. Rolling
    // turns the wheel about its x axis and leaves that axis alone, so a change in the axle's
    // direction shows steering only. A right turn by angle a gives z = -sin(a), and -0.2 is about
    // 11.5 degrees.
    Quat local = glm::inverse(bus.transform().rotation()) * fl->transform().rotation();
    Vec3 axle = local * Vec3(1, 0, 0);
    EXPECT_LT(axle.z, -0.2f);  // turned to the right: its axle swings back
    Quat before = rl->transform().rotation();
    d.frames(10);
    // inverse(before) * after is the rotation made during the ten frames. The limit is in radians,
    // about 3 degrees.
    EXPECT_GT(glm::angle(glm::inverse(before) * rl->transform().rotation()), 0.05f);
}

TEST_F(BusDrivingTest, TwoIdenticalDrivesEndIdentically) {
    // Plays one fixed script in the given world: full throttle for 600 frames, then half brake for
    // 300, with the steering weaving along a sine. It builds its own ground and bus, so the two
    // runs start alike.
    auto drive = [&](DriveWorld& w) {
        Object* ground = w.world->createObject("Ground");
        ground->transform().setLocalScale({300, 1, 300});
        ground->addComponent<MeshCollider>()->setMesh("plane");
        Object* o = w.world->instantiatePrefab("bus_0");
        o->transform().setPosition({0, 0, -500});
        auto* bus = o->getComponent<BusVehicle>();
        for (int i = 0; i < 900; ++i) {
            bus->setInput(
                pedal(i < 600 ? 1.0f : 0.0f, i >= 600 ? 0.5f : 0.0f, std::sin(float(i) * 0.01f)));
            w.frames(1);
        }
        return o->transform().position();
    };
    DriveWorld a, b;
    Vec3 pa = drive(a), pb = drive(b);
    // Compared without a tolerance, because small differences grow over 900 frames. State carried
    // over from one world to the other would show up here too.
    EXPECT_EQ(pa, pb);
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

TEST(BusWithoutPhysicsAtFirst, DrivesOncePhysicsIsInstalled) {
    ComponentRegistry registry;
    registerDriveClasses(registry);
    World world(registry, BUSWAY_SOURCE_DIR "/assets");
    Object* ground = world.createObject("Ground");
    ground->transform().setLocalScale({100, 1, 100});
    ground->addComponent<MeshCollider>()->setMesh("plane");
    Object* o = world.instantiatePrefab("bus_0");
    auto* bus = o->getComponent<BusVehicle>();
    // The bus is created before physics exists and must cope with that: it reports that it isn't
    // simulated, then joins in once physics is installed, without being created again.
    EXPECT_FALSE(bus->simulated());
    installPhysics(world);
    VehicleInput in;
    in.throttle = 1;
    for (int i = 0; i < 240; ++i) {
        bus->setInput(in);
        world.frame(kFixedStep);
    }
    EXPECT_TRUE(bus->simulated());
    EXPECT_GT(bus->speed(), 2.0f);
}

}  // namespace
}  // namespace bw::test
