/*
 * Drives the bus through the test-drive scene frame by frame and checks the lap, the trigger
 * zones, the lamps, the choice of active bus and the named animations. All but the two-lap test
 * begin with testDrive, which loads the scene and lets the bus settle, and then act on the bus or
 * on scene objects. Movement and blinking need frames to be run, while showing an object or
 * disabling a collider must take effect at once and is checked with no frame in between. Zone
 * tests put a ZoneLog on a trigger object and compare its counts afterwards.
 */
#include "DriveFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

namespace bw::test {
namespace {

// Counts the trigger calls a zone receives from the bus's collider.
class ZoneLog : public Component {
  public:
    int enters = 0, exits = 0, stays = 0;
    void onTriggerEnter(Collider& c) override { enters += fromBus(c); }
    void onTriggerStay(Collider& c) override { stays += fromBus(c); }
    void onTriggerExit(Collider& c) override { exits += fromBus(c); }

  private:
    // A collider with no rigidbody counts as 0, so fixed scenery touching a zone would not disturb
    // the counts.
    static int fromBus(Collider& c) { return c.attachedRigidbody() && c.gameObject() ? 1 : 0; }
};

class TestDriveTest : public DriveFixture {
  protected:
    TestDriveTest() { d.registry.add<ZoneLog>("ZoneLog"); }
    // Needs the scene loaded first, since the zone is looked up by its path.
    ZoneLog* logZone(const std::string& name) {
        return d.find("Zones/" + name)->addComponent<ZoneLog>();
    }
    // Drives the lap with the autopilot; false when it does not arrive within the time.
    bool lap(BusVehicle& bus, double maxSeconds = 150) {
        Autopilot* pilot = Autopilot::forVehicle(bus);
        pilot->drivePath(*d.find("LoopPath"));
        // The cap, 150 * 60 = 9000 frames by default, keeps a stuck bus from hanging the test.
        for (int i = 0; i < int(maxSeconds * 60) && !pilot->arrived(); ++i)
            d.frames(1);
        return pilot->arrived();
    }
};

TEST_F(TestDriveTest, SceneHasWhatADriveNeeds) {
    BusVehicle& bus = testDrive();
    EXPECT_EQ(bus.gameObject()->name(), "Bus");
    EXPECT_EQ(bus.wheelsOnGround(), 4);
    for (const char* zone : {"Zones/TriggerA", "Zones/TriggerB", "Zones/TriggerC"}) {
        Object* z = d.find(zone);
        ASSERT_NE(z, nullptr) << zone;
        EXPECT_TRUE(z->getComponent<BoxCollider>()->isTrigger());
    }
    EXPECT_NE(d.find("StopMarker"), nullptr);
    EXPECT_GT(d.find("LoopPath")->childCount(), 20u);
    EXPECT_GE(d.find("Buildings")->childCount(), 4u);
}

TEST_F(TestDriveTest, AutopilotDrivesTheLoopToTheStopMarker) {
    BusVehicle& bus = testDrive();
    // The logs go on before the lap starts, so they hear every crossing in it.
    ZoneLog* a = logZone("TriggerA");
    ZoneLog* b = logZone("TriggerB");
    ZoneLog* c = logZone("TriggerC");
    ASSERT_TRUE(lap(bus));
    Vec3 stop = d.find("StopMarker")->transform().position();
    Vec3 at = bus.transform().position();
    EXPECT_LT(glm::length(Vec2(at.x - stop.x, at.z - stop.z)), 0.5f);
    // 0.98 is the cosine of about 11.5 degrees, the largest heading error allowed.
    EXPECT_GT(bus.transform().forward().z, 0.98f);  // lined up with the road
    EXPECT_LT(std::abs(bus.speed()), 0.05f);
    // Each zone crossed exactly once, in and out.
    for (ZoneLog* z : {a, b, c}) {
        EXPECT_EQ(z->enters, 1);
        EXPECT_EQ(z->exits, 1);
        EXPECT_GT(z->stays, 0);
    }
    EXPECT_FALSE(bus.autopilotEngaged());  // the bus is handed back once there
}

TEST_F(TestDriveTest, TwoLapsWithTheSameInputsEndWithinACentimetre) {
    auto run = [] {
        // A fresh world for each run starts both laps from the same loaded scene. The position is
        // returned by value because the bus goes away with w.
        DriveWorld w;
        EXPECT_TRUE(w.load("test-drive"));
        w.seconds(1.5);
        BusVehicle* bus = BusVehicle::active();
        Autopilot* pilot = Autopilot::forVehicle(*bus);
        pilot->drivePath(*w.find("LoopPath"));
        for (int i = 0; i < 150 * 60 && !pilot->arrived(); ++i)
            w.frames(1);
        EXPECT_TRUE(pilot->arrived());
        return bus->transform().position();
    };
    Vec3 first = run();
    Vec3 second = run();
    EXPECT_LT(glm::length(first - second), 0.01f);
}

TEST_F(TestDriveTest, FastBusThroughAThinZoneEntersAndExitsOnce) {
    BusVehicle& bus = testDrive();
    ZoneLog* a = logZone("TriggerA");
    // Controls is switched off so that the test alone feeds the bus its input.
    d.find("Controls")->setActive(false);
    bus.resetTo({0, 0, -40}, identityQuat());
    d.frames(1);
    // At 35 m/s the bus covers 35 / 60, about 0.58 m, in each frame. The speed is set a frame
    // after the reset, in the same order as the fixture's launch.
    bus.getComponent<Rigidbody>()->setVelocity({0, 0, 35});
    // 150 frames are 2.5 s. At a steady 35 m/s that is 87.5 m, from z -40 to about 47.
    for (int i = 0; i < 150; ++i) {
        VehicleInput in;
        in.throttle = 1;
        bus.setInput(in);
        d.frames(1);
    }
    // The bus must be well past the zone, or a missing exit would only mean that it had not left
    // yet.
    ASSERT_GT(bus.transform().position().z, 30.0f);
    EXPECT_EQ(a->enters, 1);
    EXPECT_EQ(a->exits, 1);
}

TEST_F(TestDriveTest, ZoneSwitchedOffWithTheBusInsideGivesAnExit) {
    BusVehicle& bus = testDrive();
    ZoneLog* a = logZone("TriggerA");
    bus.resetTo({0, 0, 10}, identityQuat());
    // The zone notices the bus only when frames run, so the enter is checked after these two.
    d.frames(2);
    ASSERT_EQ(a->enters, 1);
    d.find("Zones/TriggerA")->getComponent<BoxCollider>()->setEnabled(false);
    // The exit has to come from setEnabled itself, before another frame runs.
    EXPECT_EQ(a->exits, 1);
    // Further frames must bring neither a second exit nor a new enter from the disabled collider.
    d.frames(5);
    EXPECT_EQ(a->enters, 1);
    EXPECT_EQ(a->exits, 1);
}

TEST_F(TestDriveTest, IndicatorsBlinkAndTick) {
    BusVehicle& bus = testDrive();
    Object* left = bus.gameObject()->find("Indicators/Left");
    Object* right = bus.gameObject()->find("Indicators/Right");
    // Empties the list of sounds played so far, so that the ticks taken below belong to this test.
    AudioSource::takeOneShots();
    bus.setIndicators(IndicatorState::Left);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    int changes = 0;
    bool was = left->activeSelf();
    for (int i = 0; i < 120; ++i) {  // two seconds: about five on-off changes at 0.4 s
        d.frames(1);
        if (left->activeSelf() != was) ++changes;
        was = left->activeSelf();
        EXPECT_FALSE(right->activeSelf());
    }
    // One either side of five leaves room for a change that falls just inside or outside the two
    // seconds.
    EXPECT_GE(changes, 4);
    EXPECT_LE(changes, 6);
    auto ticks = AudioSource::takeOneShots();
    // Switching on ticks too, and that happened before the counting began: five changes give six
    // ticks.
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), "indicator"), changes + 1);
    // Going straight from Left to Right must put the left lamp out at once.
    bus.setIndicators(IndicatorState::Right);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_TRUE(right->activeSelf());
    bus.setIndicators(IndicatorState::Off);
    // One second is a telling moment: a right lamp still blinking at 0.4 s would go off at 0.4,
    // come on at 0.8 and be lit now.
    d.frames(60);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
}

TEST_F(TestDriveTest, HeadlightsAreAnObjectShownAndHidden) {
    BusVehicle& bus = testDrive();
    Object* lights = bus.gameObject()->find("Headlights");
    EXPECT_FALSE(lights->activeSelf());
    bus.setHeadlights(true);
    EXPECT_TRUE(lights->activeSelf());
    EXPECT_TRUE(bus.headlightsOn());
    lights->setActive(false);  // the game shows and hides the object itself
    // The answer has to follow the object's own state, not a flag remembered from setHeadlights.
    EXPECT_FALSE(bus.headlightsOn());
}

TEST_F(TestDriveTest, TheShownBusIsTheActiveOne) {
    BusVehicle& first = testDrive();
    EXPECT_EQ(BusVehicle::active(), &first);
    Object* second = d.world->instantiatePrefab("bus_2");
    second->transform().setPosition({50, 0, 0});
    // The bus shown last takes over. Hiding it hands the role back to the one still shown, and
    // with both hidden there is none.
    EXPECT_EQ(BusVehicle::active(), second->getComponent<BusVehicle>());
    second->setActive(false);
    EXPECT_EQ(BusVehicle::active(), &first);
    first.gameObject()->setActive(false);
    EXPECT_EQ(BusVehicle::active(), nullptr);
}

TEST_F(TestDriveTest, DoorAndWiperAnimateByName) {
    BusVehicle& bus = testDrive();
    Object* door = bus.gameObject()->find("Door");
    auto* doorAnim = door->getComponent<Animator>();
    ASSERT_TRUE(doorAnim->hasState("DoorOpen") && doorAnim->hasState("DoorCloseAnim"));
    Vec3 closed = door->find("LeafFront")->transform().localPosition();
    doorAnim->play("DoorOpen");
    d.seconds(1.2);
    Vec3 open = door->find("LeafFront")->transform().localPosition();
    EXPECT_GT(glm::length(open - closed), 0.4f);
    doorAnim->play("DoorCloseAnim");
    d.seconds(1.2);
    // Compared exactly: closing must bring the leaf back to the very same position, with no drift.
    EXPECT_EQ(door->find("LeafFront")->transform().localPosition(), closed);

    Object* wiper = bus.gameObject()->find("Wiper");
    auto* wipe = wiper->getComponent<Animator>();
    EXPECT_FALSE(wipe->enabled());
    Quat rest = wiper->transform().localRotation();
    // With the animator disabled, half a second of frames must not turn the wiper at all.
    d.seconds(0.5);
    EXPECT_EQ(wiper->transform().localRotation(), rest);
    wipe->setEnabled(true);
    d.seconds(0.5);
    // The inverse of rest times the present rotation is the turn made since rest. Its angle is in
    // radians, so 0.3 is about 17 degrees.
    EXPECT_GT(glm::angle(glm::inverse(rest) * wiper->transform().localRotation()), 0.3f);
}

}  // namespace
}  // namespace bw::test
