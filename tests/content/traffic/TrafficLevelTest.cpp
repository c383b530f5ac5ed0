// The traffic in a level scene: the autopilot's bus stands for a person on a zebra and goes on
// once they are across; the cars are drawn and solid near the bus only.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/Game.h"
#include "app/Modules.h"
#include "content/levels/LevelsEnableManager.h"
#include "content/traffic/TrafficController.h"
#include "content/traffic/TrafficDensity.h"
#include "level/score/RideRules.h"
#include "menus/MainMenuManager.h"
#include "platform/core/UserSettings.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

// A straight street with a zebra at 150 m and the final stop at 300 m.
const char* kStreet = R"({
  "road": {"width": 8, "pavement": 3},
  "route": {"path": [{"straight": 420}]},
  "start": {"at": 20},
  "stops": [{"zone": "Drop", "at": 300}],
  "traffic": {"cars": CARS, "pedestrians": PEOPLE, "crossings": [150], "seed": 3}
})";

// Each test writes its own version of kStreet through load() and then steps the world by hand.
// Nothing moves between calls to frames(), so a test can change the street at an exact frame.
class TrafficLevel : public ::testing::Test {
  protected:
    TrafficLevel() {
        registerGameComponents();
        // Static state from an earlier test is cleared here: the three instances, the user
        // settings and the density override, which would otherwise decide how much traffic this
        // test gets.
        MainMenuManager::Instance.reset();
        LevelsEnableManager::Instance.reset();
        TrafficController::Instance.reset();
        UserSettings::reset();
        setTrafficDensityOverride(std::nullopt);
        namespace fs = std::filesystem;
        // The link can't be made while something stands at that path, and remove() takes away only
        // a file, a link or an empty directory. The prefabs are linked, not copied, so writing
        // under this folder would change the source tree.
        fs::remove(assets.dir() / "prefabs");
        fs::create_directory_symlink(BUSWAY_SOURCE_DIR "/assets/prefabs", assets.dir() / "prefabs");
        assets.buildList(R"(["street"])");
    }
    ~TrafficLevel() override { world.reset(); }
    // Fills in the level, builds a new World and runs it for one second, so tests begin with a
    // street already in motion. It may be called again in the same test: the old World is
    // destroyed by the assignment, before the new scene loads, and object pointers taken from it
    // are then dead.
    void load(int cars, int people = 1) {
        std::string level = kStreet;
        // The search is case-sensitive, so it passes over the key "cars" and finds the
        // placeholder; 4 and 6 are the lengths of CARS and PEOPLE.
        level.replace(level.find("CARS"), 4, std::to_string(cars));
        level.replace(level.find("PEOPLE"), 6, std::to_string(people));
        assets.write("levels/street.json", level);
        assets.scene("street", R"({"objects": [
            {"name": "Levels", "components": [{"type": "LevelsEnableManager", "levels": ["./Street"]}],
             "children": [{"name": "Street", "components": [{"type": "LevelBuilder", "file": "street"}]}]},
            {"prefab": "bus_0", "name": "Bus"},
            {"prefab": "level_traffic", "name": "Traffic"}]})");
        world = std::make_unique<World>(ComponentRegistry::global(), assets.dir());
        installWorldModules(*world);
        auto loaded = world->loadSceneNow("street");
        // This returns from load() only, not from the test, which is why the tests check the
        // controller and the bus before using them.
        ASSERT_TRUE(loaded) << loaded.error();
        frames(60);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Input gets its new frame before the world steps.
            Input::beginFrame(1.0 / 60);
            world->frame(kFixedStep);
        }
    }
    // How far along the street the bus's middle is.
    float along(BusVehicle& bus) const { return bus.transform().position().z; }

    TempAssets assets;
    std::unique_ptr<World> world;
};

TEST_F(TrafficLevel, TheAutopilotsBusStandsForAPersonOnTheZebra) {
    // With no cars on the street, traffic ahead can't be what stops the bus.
    load(0);
    auto traffic = TrafficController::Instance;
    ASSERT_TRUE(traffic && traffic->sim());
    BusVehicle* bus = BusVehicle::active();
    ASSERT_NE(bus, nullptr);
    bus->setEngineRunning(true);
    Autopilot* pilot = Autopilot::forVehicle(*bus);
    Object* leg = world->findPath("Levels/Street/Route/Leg1");
    ASSERT_NE(leg, nullptr);
    pilot->drivePath(*leg);
    const float zebraNear = 150 - 1.5f;  // the stripes' near edge
    // One counter runs through all three loops, so their limits of 60, 90 and 120 seconds are
    // totals since the drive began, not a fresh allowance for each.
    int frame = 0;
    // The position is the bus's middle and adding 6 m gives its nose. The loop ends with the nose
    // 25 m short of the stripes, at 123.5 m, which puts the middle at 117.5 m.
    for (; frame < 60 * 60 && along(*bus) + 6 < zebraNear - 25; ++frame)
        frames(1);
    ASSERT_GT(bus->speed(), 6.0f) << "the bus should be under way, 25 m short of the zebra";
    traffic->sim()->addWalkerOnCrossing(0, 0.02f);
    bool stood = false, yielded = false;
    for (; frame < 60 * 90 && traffic->sim()->crossingBusy(0); ++frame) {
        frames(1);
        EXPECT_LT(along(*bus) + 6, zebraNear + 0.2f) << "the bus's nose went onto the zebra";
        // Both flags latch, since the bus may be moving again by the time the loop ends. One is
        // judged by speed, the other by what the autopilot itself reports.
        stood = stood || std::abs(bus->speed()) < 0.1f;
        yielded = yielded || pilot->yielding();
    }
    EXPECT_FALSE(traffic->sim()->crossingBusy(0)) << "the person never got across";
    EXPECT_TRUE(stood);
    EXPECT_TRUE(yielded);
    for (; frame < 60 * 120 && !pilot->arrived(); ++frame)
        frames(1);
    EXPECT_TRUE(pilot->arrived()) << "the bus did not go on to its stop";
    EXPECT_EQ(TrafficController::collisions().pedestrians, 0);
}

// A busy zebra: the people who step out do so only where the bus can pull up as gently as at a
// stop, and it does, so its passengers feel no rough moment (the ride report's comfort rule).
TEST_F(TrafficLevel, TheBusYieldsToPeopleSteppingOutAsGentlyAsAtAStop) {
    load(0, 400);
    auto traffic = TrafficController::Instance;
    ASSERT_TRUE(traffic && traffic->sim());
    BusVehicle* bus = BusVehicle::active();
    bus->setEngineRunning(true);
    Autopilot* pilot = Autopilot::forVehicle(*bus);
    pilot->drivePath(*world->findPath("Levels/Street/Route/Leg1"));
    std::vector<score::RideSample> ride;
    int yields = 0;
    bool wasYielding = false;
    // One sample per frame, 1/60 s apart, is what the ride rules get to judge.
    for (int frame = 0; frame < 60 * 150 && !pilot->arrived(); ++frame) {
        frames(1);
        const Transform& t = bus->transform();
        Vec3 v = bus->getComponent<Rigidbody>()->velocity();
        score::RideSample s;
        s.t = frame / 60.0;
        s.position = {t.position().x, t.position().z};
        s.velocity = {v.x, v.z};
        // Height is dropped before normalising, so the heading keeps unit length in the ground
        // plane even if the bus pitches.
        s.forward = glm::normalize(Vec2(t.forward().x, t.forward().z));
        ride.push_back(s);
        // Counts the start of each yield, not its frames: standing for 200 frames in a row adds
        // one.
        if (pilot->yielding() && !wasYielding) ++yields;
        wasYielding = pilot->yielding();
        if (along(*bus) > 200) break;  // well past the zebra; the stop's own pull-up is not ours
    }
    // The loop can also end by running out of time or by arriving, so this makes sure the zebra
    // really was passed before the ride is judged.
    ASSERT_GT(along(*bus), 200) << "the bus did not get past the zebra";
    EXPECT_GT(yields, 0) << "nobody stepped out in front of the bus: the test shows nothing";
    for (const score::RoughMoment& m : score::roughMoments(ride))
        ADD_FAILURE() << "a rough moment at " << m.t << " s: " << m.value
                      << (m.sideways ? " m/s² sideways" : " m/s³ of jerk");
    EXPECT_EQ(TrafficController::collisions().pedestrians, 0);
}

// The whole scene, bus and physics included, twice from the same seed: the same street.
TEST_F(TrafficLevel, ALevelRunTwiceGivesTheSamePositions) {
    auto run = [&] {
        load(60);
        BusVehicle* bus = BusVehicle::active();
        bus->setEngineRunning(true);
        Autopilot::forVehicle(*bus)->drivePath(*world->findPath("Levels/Street/Route/Leg1"));
        std::vector<uint64_t> prints;
        // Six prints, one every 180 frames, cover 18 seconds; the first pair that differs shows
        // roughly when two runs parted.
        for (int i = 0; i < 6; ++i) {
            frames(180);
            prints.push_back(TrafficController::Instance->sim()->fingerprint());
        }
        // Guards against two empty streets comparing equal. It is an EXPECT because an ASSERT
        // can't be used in a lambda that returns a value.
        EXPECT_GT(TrafficController::Instance->sim()->cars().size(), 3u);
        return prints;
    };
    auto first = run();
    auto second = run();
    EXPECT_EQ(first, second);
}

TEST_F(TrafficLevel, CarsAreSolidOnlyNearTheBusAndOffMeansNone) {
    load(60);
    auto traffic = TrafficController::Instance;
    ASSERT_TRUE(traffic && traffic->sim());
    frames(120);
    Object* cars = world->findPath("Traffic/Cars");
    ASSERT_NE(cars, nullptr);
    ASSERT_GT(cars->childCount(), 3u);
    EXPECT_EQ(cars->childCount(), traffic->sim()->cars().size());
    BusVehicle* bus = BusVehicle::active();
    int solid = 0, far = 0;
    for (size_t i = 0; i < cars->childCount(); ++i) {
        Object* car = cars->child(i);
        auto* box = car->getComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        float d = glm::length(car->transform().position() - bus->transform().position());
        // Distance is taken between the middles of car and bus. Cars up to 2 m beyond the range
        // are left unjudged, so one right at the limit can't fail the test.
        if (d > traffic->colliderRange + 2) {
            EXPECT_FALSE(box->enabled()) << car->name() << " is solid " << d << " m away";
            ++far;
        }
        if (box->enabled()) ++solid;
    }
    // Without a distant car the check in the loop would never have run.
    EXPECT_GT(far, 0);
    EXPECT_LT(solid, int(cars->childCount()));

    // The same street with the traffic off: nothing on it.
    setTrafficDensityOverride(TrafficDensity::Off);
    // The override is set before this load, so the new scene starts with traffic off. From here
    // cars and bus point into the destroyed world.
    load(60);
    frames(60);
    ASSERT_TRUE(TrafficController::Instance);
    // The controller still exists with traffic off, but it holds no simulation and makes no Cars
    // object.
    EXPECT_EQ(TrafficController::Instance->sim(), nullptr);
    EXPECT_EQ(world->findPath("Traffic/Cars"), nullptr);
    // The override outlives the world. If an ASSERT above returns early, the fixture's constructor
    // clears it for the next test.
    setTrafficDensityOverride(std::nullopt);
}

}  // namespace
}  // namespace bw::test
