// The trigger routine on a fixture: zones placed by hand where the bus stands.
#include "LevelFixture.h"

#include "platform/anim/Animator.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/physics/BoxCollider.h"

namespace bw::test {
namespace {

// Each test puts a zone prefab where the bus stands, lets frames pass and reads the outcome from
// the objects, the preferences and the log. The waits within a test add up, so changing one shifts
// the moment of each check after it.
class Stops : public LevelFixture {
  protected:
    // Half a second passes after loading so that the bus has come to rest: placeZone takes the
    // bus's position at the moment of the call, and a bus still moving could miss the trigger.
    void settle(int level, int bus = 0) {
        loadLevel(level, bus);
        frames(30);
    }
    std::string doorState() {
        return bus().findChild("Door")->getComponent<Animator>()->currentState();
    }
    // A zone that has reacted switches its collider off, so this tells whether it is still armed.
    bool zoneColliderOn(Object* zone) { return zone->getComponent<BoxCollider>()->enabled(); }
    // Cosine of the angle between the stop camera's view and the way to the door.
    float looksAtDoor() {
        // The camera is found by the path of bus 0, so this only suits tests that load that bus.
        // The aim is 1.2 above the door's origin. A result of 1 means looking straight at it, and
        // the 0.97 used below allows about 14 degrees.
        Transform& cam = at("Buses/Bus0/StopCamera")->transform();
        Vec3 toDoor = glm::normalize(bus().findChild("Door")->transform().position() +
                                     Vec3(0, 1.2f, 0) - cam.position());
        return glm::dot(cam.forward(), toDoor);
    }
    float distanceTo(Object* marker) {
        // Height is left out, so a marker lying lower or higher than the bus's origin still counts
        // as reached.
        Vec3 d = bus().transform().position() - marker->transform().position();
        return glm::length(Vec2(d.x, d.z));
    }
};

TEST_F(Stops, APickUpStopParksTheBusWaitsForTheDoorAndBoardsThePassengers) {
    settle(1);
    Object* zone = placeZone("zone_pick");
    frames(2);
    EXPECT_LT(distanceTo(zone->child(0)), 0.05f) << "snapped to the marker";
    EXPECT_TRUE(body().isKinematic());
    EXPECT_FALSE(vehicle().canControl());
    EXPECT_FALSE(zoneColliderOn(zone)) << "the stop reacts once";
    EXPECT_FALSE(zone->child(1)->activeSelf());
    EXPECT_FALSE(zone->child(2)->activeSelf());
    EXPECT_TRUE(shown("Buses/Bus0/StopCamera"));
    EXPECT_FALSE(shown("Main Camera"));
    EXPECT_FALSE(shown("Controls"));
    frames(1);
    EXPECT_GT(looksAtDoor(), 0.97f) << "the stop camera faces the bus's door";
    EXPECT_TRUE(shown("Buses/Bus0/GettingOn"));
    EXPECT_FALSE(at("Buses/Bus0/GettingOn")->getComponent<TimelinePlayer>()->enabled());
    EXPECT_EQ(pref(PrefKeys::Check), 0);
    EXPECT_FALSE(shown("HUD/GateOpen"));

    // With the three frames above this is 4.1 s after the zone was placed. The bus is free again
    // by then, but Check is 1: the stop now waits for the door.
    wait(4.05);
    EXPECT_EQ(pref(PrefKeys::Check), 1);
    EXPECT_TRUE(shown("HUD/GateOpen"));
    EXPECT_FALSE(body().isKinematic());
    EXPECT_TRUE(vehicle().canControl());
    EXPECT_TRUE(shown("Buses/Bus0/StopCamera")) << "the stop camera stays until the boarding ends";

    LogCapture log;
    // An assertion, because each later step of the boarding hangs on this press.
    ASSERT_TRUE(at("HUD/GateOpen/OpenDoor")->getComponent<Button>()->press());
    EXPECT_EQ(doorState(), "DoorOpen");
    EXPECT_TRUE(log.contains("Pick"));
    EXPECT_TRUE(shown("HUD/SkipBtn"));
    // The boarding's clock starts at the press. The waits add up to 0.55, 1.05, 3.05, 5.65, 9.05
    // and 13.05 s, so a change to one step's delay means going through all the checks after it.
    wait(0.55);
    EXPECT_FALSE(shown("HUD/GateOpen"));
    EXPECT_TRUE(at("Buses/Bus0/GettingOn")->getComponent<TimelinePlayer>()->playing());
    wait(0.5);
    // Walking on the stop's platform: feet on it, not floating, outside the bus's side.
    Transform& first = at("Buses/Bus0/GettingOn/Passenger0")->transform();
    // Positions are local to GettingOn. An x above 1.9 is beside the bus, and the check further
    // down wants it below 1.25 once the passenger is in.
    EXPECT_NEAR(first.localPosition().y, 0.16f, 0.01f);
    EXPECT_GT(first.localPosition().x, 1.9f);
    wait(2.0);
    EXPECT_EQ(at("Buses/Bus0/StopCamera")->getComponent<Animator>()->currentState(),
              "BusGateView-1");
    wait(2.6);
    EXPECT_GT(looksAtDoor(), 0.97f) << "closer, still on the door";
    wait(3.4);
    EXPECT_TRUE(shown("HUD/Instruction2"));
    EXPECT_FALSE(shown("HUD/SkipBtn"));
    EXPECT_TRUE(log.contains("Its wrkin2"));
    // The passengers are switched off where they finished walking, so their positions still show
    // whether they got inside.
    for (int i = 0; i < 4; ++i) {
        Object* p = at("Buses/Bus0/GettingOn/Passenger" + std::to_string(i));
        EXPECT_FALSE(p->activeSelf()) << "passenger " << i << " is in the bus";
        EXPECT_LT(std::abs(p->transform().localPosition().x), 1.25f) << "inside the body";
    }
    wait(4.0);
    EXPECT_EQ(pref(PrefKeys::Check), 0);
    EXPECT_FALSE(shown("HUD/Instruction2"));
    EXPECT_FALSE(shown("Buses/Bus0/GettingOn"));
    EXPECT_TRUE(shown("Buses/Bus0/Passengers"));
    EXPECT_FALSE(shown("Buses/Bus0/StopCamera"));
    EXPECT_TRUE(shown("Main Camera"));
    EXPECT_TRUE(shown("Controls"));
    // Nobody pressed the close button: the boarding's last step shuts the door itself, and GateOff
    // stays hidden, unlike after a skip.
    EXPECT_EQ(doorState(), "DoorCloseAnim");
    EXPECT_FALSE(shown("HUD/GateOff"));
}

TEST_F(Stops, TheDoorButtonWithNoStopPendingOnlyMovesTheDoor) {
    settle(1);
    LogCapture log;
    // The controller is called directly, since no stop has brought up the panel with the button.
    DoorController::Instance->TabToOpenDoor();
    EXPECT_EQ(doorState(), "DoorOpen");
    // Longer than the 13.05 s a whole boarding is followed for above, so a boarding started by
    // mistake would have logged its lines by now.
    wait(14);
    EXPECT_FALSE(log.contains("Its wrkin"));
    EXPECT_FALSE(log.contains("Pick"));
    DoorController::Instance->TabToCloseDoor();
    EXPECT_EQ(doorState(), "DoorCloseAnim");
}

TEST_F(Stops, SkippingTheBoardingGivesTheDrivingViewBackAtOnce) {
    settle(1);
    placeZone("zone_pick");
    wait(4.1);
    DoorController::Instance->TabToOpenDoor();
    // Two seconds in, the passengers are still walking: the timeline plays from about half a
    // second after the door opens, and the boarding ends much later.
    wait(2);
    gm().SkipPick();
    // No frame runs between the skip and these checks, so SkipPick has to restore the view, the
    // passengers and the door within the call itself.
    EXPECT_EQ(pref(PrefKeys::Check), 0);
    EXPECT_TRUE(shown("Main Camera"));
    EXPECT_FALSE(shown("Buses/Bus0/StopCamera"));
    EXPECT_TRUE(shown("Buses/Bus0/Passengers"));
    EXPECT_FALSE(shown("Buses/Bus0/GettingOn"));
    EXPECT_TRUE(shown("HUD/GateOff"));
    EXPECT_EQ(doorState(), "DoorCloseAnim");
    wait(12);
    EXPECT_FALSE(shown("HUD/Instruction2")) << "the boarding's later steps never run";
}

TEST_F(Stops, TheFinalStopCompletesThirtySecondsAfterEntry) {
    settle(1);
    Object* zone = placeZone("zone_drop");
    frames(2);
    EXPECT_LT(distanceTo(zone->child(0)), 0.05f);
    EXPECT_TRUE(body().isKinematic());
    EXPECT_FALSE(shown("Buses/Bus0/Passengers"));
    EXPECT_FALSE(bus().child(1)->activeSelf());
    EXPECT_FALSE(shown("Controls"));
    // At the final stop the door opens on entry, with no button and no wait for one.
    EXPECT_EQ(doorState(), "DoorOpen");
    EXPECT_TRUE(zone->getComponent<TimelinePlayer>()->playing()) << "the passengers get off";
    wait(4.05);
    EXPECT_FALSE(shown("Audio/GPMusic"));
    EXPECT_TRUE(shown("Audio/FinishMusic"));
    EXPECT_TRUE(shown("Buses/Bus0/FinishEffect"));
    EXPECT_FALSE(zone->child(1)->activeSelf());
    wait(7);
    EXPECT_TRUE(shown("HUD/DropSkipBtn"));
    // The waits bracket the thirty seconds: 2 frames + 4.05 + 7 + 18.8 s is 29.88 s, when the
    // level must still be running, and 0.3 s more is 30.18 s, when it must be finished.
    wait(18.8);
    EXPECT_FALSE(gm().finished());
    wait(0.3);
    EXPECT_TRUE(gm().finished());
    // The fixture starts each test with an empty in-memory store, so the whole sum comes from this
    // one completion.
    EXPECT_EQ(pref(PrefKeys::Coin), 1000);
    EXPECT_FALSE(shown("Audio/FinishMusic"));
}

TEST_F(Stops, TheFinalStopSkipCompletesAtOnceAndTheLaterStepNeverRuns) {
    settle(1);
    placeZone("zone_drop");
    // The skip button is up by about 11.08 s after entry, as the test above shows, so pressing it
    // any earlier may find it hidden.
    wait(11.1);
    ASSERT_TRUE(at("HUD/DropSkipBtn")->getComponent<Button>()->press());
    EXPECT_TRUE(gm().finished());
    // This runs to 31.1 s after entry, past the point where the unskipped stop completes. A step
    // left pending would log a second completion.
    wait(20);
    // The event's name ends in a colon and a space. The count matches up to the closing quote, so
    // both are needed here.
    EXPECT_EQ(events("Level Complete: "), 1);
    // The thirty-second step switches this music off, so hearing it still is further proof that
    // the step did not run.
    EXPECT_TRUE(shown("Audio/FinishMusic")) << "the skip leaves the finish music playing";
}

TEST_F(Stops, FuelAndDriverZonesActOnlyInTheirLevels) {
    // Each row gives a zone, a level and whether the zone should react there. The rows where it
    // should not matter as much: the same prefab has to stay inert in another level.
    struct Case {
        const char* prefab;
        int level;
        bool acts;
    } cases[] = {
        {"zone_checkfuel", 1, false}, {"zone_checkfuel", 3, false}, {"zone_checkfuel", 2, true},
        {"zone_fueling", 1, false},   {"zone_fueling", 2, true},    {"zone_fueling", 3, true},
        {"zone_check", 2, false},     {"zone_check", 3, true},
    };
    for (const auto& c : cases) {
        settle(c.level);
        Object* zone = placeZone(c.prefab);
        wait(1.6);
        const std::string what = std::string(c.prefab) + " in level " + std::to_string(c.level);
        EXPECT_EQ(!zoneColliderOn(zone), c.acts) << what;
        if (std::string(c.prefab) == "zone_checkfuel") {
            EXPECT_EQ(shown("HUD/RefuelPanel2"), c.acts) << what;
            EXPECT_EQ(body().isKinematic(), c.acts) << what;
        } else if (std::string(c.prefab) == "zone_fueling" && c.level == 2) {
            EXPECT_TRUE(shown("HUD/RefuelPanel")) << what;
            EXPECT_TRUE(shown("Buses/Bus0/StopCamera")) << what;
            EXPECT_LT(distanceTo(zone->child(0)), 0.05f) << "parked at the pump";
        } else if (std::string(c.prefab) == "zone_fueling") {
            // Levels 1 and 3 share this branch. Comparing with acts asks for child 1 to be shown
            // in level 3 and to stay hidden in level 1.
            EXPECT_FALSE(shown("HUD/RefuelPanel")) << what;
            EXPECT_EQ(zone->child(1)->activeSelf(), c.acts) << what << ": the attendant";
        } else if (c.acts) {
            EXPECT_FALSE(shown("Buses/Bus0/Driver")) << what;
            EXPECT_TRUE(zone->child(1)->activeSelf()) << what << ": the scene plays";
            EXPECT_TRUE(zone->find("Scene/Camera")->activeInHierarchy()) << what;
            // Together with the 1.6 s above this is 20.1 s after placing, when the scene is over
            // and the driver, the camera and the bus must be back.
            wait(18.5);
            EXPECT_FALSE(zone->child(1)->activeSelf()) << what;
            EXPECT_TRUE(shown("Buses/Bus0/Driver")) << what;
            EXPECT_TRUE(shown("Main Camera")) << what;
            EXPECT_FALSE(body().isKinematic()) << what;
        } else {
            EXPECT_TRUE(shown("Buses/Bus0/Driver")) << what;
        }
        // All rows run inside one test, so the world, the store and the instances are renewed by
        // hand. The last SetUp leaves a complete fixture for the TearDown that gtest calls
        // afterwards.
        TearDown();
        SetUp();
    }
}

TEST_F(Stops, ALampLightsTheBusWhileItStandsUnderIt) {
    settle(1);
    Object* lamp = placeZone("zone_light", 0);
    frames(2);
    EXPECT_TRUE(shown("Buses/Bus0/LightShadow"));
    // The lamp is moved away instead of the bus, which makes the bus leave the trigger without
    // driving.
    lamp->transform().setPosition(lamp->transform().position() + Vec3(0, 0, 60));
    frames(3);
    EXPECT_FALSE(shown("Buses/Bus0/LightShadow"));
}

TEST_F(Stops, ArrowsBarriersAndTheStopCameraZone) {
    settle(3);
    Object* arrows = placeZone("zone_setarrows", 0);
    frames(2);
    EXPECT_FALSE(arrows->child(0)->activeSelf());
    wait(10.1);
    EXPECT_TRUE(arrows->child(0)->activeSelf());
    EXPECT_FALSE(arrows->child(1)->activeSelf()) << "level 3 hides the old arrows";
    Object* barrier = placeZone("zone_toolbarrier", 9);
    frames(2);
    EXPECT_TRUE(barrier->getComponent<Animator>()->enabled());
    wait(2);
    // The raised arm is expected at a negative angle, so this relies on localEulerAngles giving
    // signed values and not 0 to 360.
    EXPECT_LT(barrier->find("Arm")->transform().localEulerAngles().z, -60.0f) << "the arm is up";
    placeZone("zone_movebus", 0);
    frames(2);
    EXPECT_TRUE(shown("Buses/Bus0/StopCamera"));
    EXPECT_FALSE(shown("Controls"));
}

}  // namespace
}  // namespace bw::test
