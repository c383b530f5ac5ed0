// What loses a level, and a level whose file is refused.
#include "LevelFixture.h"
#include "shell/MenuAlert.h"

#include "content/levels/LevelsEnableManager.h"
#include "content/traffic/TrafficController.h"
#include "menus/AlertMessage.h"

namespace bw::test {
namespace {

// The fixture's assets carry no level content, so most of these tests lay their own route from
// where the bus stands and then teleport the bus into each way of losing.
class Failing : public LevelFixture {
  protected:
    // Dereferences what it finds, so a level must be loaded first, and the reference is good only
    // as long as that world lives.
    LevelFailWatch& watch() { return *at("GameManager")->getComponent<LevelFailWatch>(); }
    // A straight route of two legs along the bus's heading, in place of the level's own.
    void straightRoute() {
        Object* root = world->createObject("TestRoute");
        Vec3 p = bus().transform().position(), f = bus().transform().forward();
        for (int leg = 0; leg < 2; ++leg) {
            Object* l = world->createObject("Leg" + std::to_string(leg + 1), root);
            for (int i = 0; i < 5; ++i) {
                Object* w = world->createObject("P" + std::to_string(i), l);
                // Points stand 25 m apart: leg 0 covers 0 to 100 m ahead of the bus and leg 1
                // covers 100 to 200 m, so the second leg begins on the point where the first ends.
                w->transform().setPosition(p + f * float(leg * 100 + i * 25));
            }
        }
        // The route objects must exist before the watch reads them again under this name.
        watch().routeFormat = "TestRoute";
        watch().reloadRoute();
    }
    // The offset is along the world's axes, not the bus's heading; the rotation is kept.
    void moveBusBy(Vec3 d) {
        vehicle().resetTo(bus().transform().position() + d, bus().transform().rotation());
    }
};

// The same 80 m sideways move is held for 13 s, for 6 s, and for 15 s with a kinematic body, which
// separates distance from time and from parking: only the long stay with a free body loses.
TEST_F(Failing, WhatLosesALevelAndWhatDoesNot) {
    struct Case {
        const char* what;
        Vec3 move;
        float roll;  // degrees about the bus's length
        double seconds;
        bool kinematic;
        bool fails;
    } cases[] = {
        {"driving along the route", {0, 0, 30}, 0, 15, false, false},
        {"far off the route for a while", {80, 0, 0}, 0, 13, false, true},
        {"far off the route briefly", {80, 0, 0}, 0, 6, false, false},
        {"parked at a stop off the route", {80, 0, 0}, 0, 15, true, false},
        {"under the world", {0, -40, 0}, 0, 0.1, false, true},
        {"on its side", {0, 0, 0}, 100, 4, false, true},
    };
    for (const auto& c : cases) {
        loadLevel(1);
        frames(20);
        straightRoute();
        // Multiplying on the right rolls the bus about its own length, whatever its heading.
        Quat r = bus().transform().rotation() * glm::angleAxis(glm::radians(c.roll), Vec3(0, 0, 1));
        // A rolled bus is put down 1.5 m higher so that it does not start inside the ground.
        vehicle().resetTo(bus().transform().position() + c.move + Vec3(0, c.roll ? 1.5f : 0, 0), r);
        body().setIsKinematic(c.kinematic);
        // Without gravity the bus stays at the depth it was moved to.
        if (c.move.y < 0) body().setUseGravity(false);
        wait(c.seconds);
        EXPECT_EQ(gm().failed(), c.fails) << c.what << ": " << watch().reason();
        EXPECT_EQ(shown("HUD/FailPanel"), c.fails) << c.what;
        if (c.fails) {
            // The panel drops the reason's first four characters, "the ", and starts a sentence
            // instead: "the bus hit a pedestrian" would read "The bus hit a pedestrian."
            EXPECT_EQ(at("HUD/FailPanel/Box/Reason")->getComponent<Text>()->text,
                      "The " + watch().reason().substr(4) + ".")
                << c.what;
        }
        // GoogleTest runs these two only once around the whole test, so each case renews the
        // fixture itself; ending on SetUp leaves the final TearDown something to take down.
        TearDown();
        SetUp();
    }
}

// A pedestrian hit loses the level at once; cars only at the third.
TEST_F(Failing, HittingAPedestrianOrThreeCarsLosesTheLevel) {
    struct Case {
        const char* what;
        int cars;
        bool pedestrian;
        bool fails;
    } cases[] = {
        {"a pedestrian on a zebra", 0, true, true},
        {"two cars", 2, false, false},
        {"three cars", 3, false, true},
    };
    for (const auto& c : cases) {
        // The game's own level 1, traffic and all.
        loadLevelFrom(std::filesystem::path(BUSWAY_SOURCE_DIR) / "assets", 1);
        frames(20);
        auto traffic = TrafficController::Instance;
        ASSERT_TRUE(traffic && traffic->sim()) << "level 1 has traffic";
        traffic::TrafficSim& sim = *traffic->sim();
        // No new cars may join while the hits are counted.
        sim.setSpawning(false);
        const Quat heading = bus().transform().rotation();
        const traffic::LaneGraph& g = sim.graph();
        // Level 1's first zebra lies across its first straight, at 90 m.
        if (c.pedestrian) {
            sim.addWalkerOnCrossing(0, 0.5f);
            const traffic::Crossing& x = g.crossings()[0];
            // The midpoint of the crossing's two ends, with the bus dropped from 0.3 m above it.
            vehicle().resetTo((x.a + x.b) * 0.5f + Vec3(0, 0.3f, 0), heading);
        }
        for (int k = 0; k < c.cars; ++k) {
            // A standing car in the bus's lane, and the bus put down on it.
            float s = g.mainS(g.mainForward(), 150 + 40 * float(k));
            ASSERT_TRUE(sim.addCar(g.mainForward(), s, 0));
            // The car just added is the last in the list, which is read-only from here; a desired
            // speed of 0 keeps it standing.
            const_cast<traffic::Car&>(sim.cars().back()).desired = 0;
            vehicle().resetTo(g.pose(g.mainForward(), s).position + Vec3(0, 0.3f, 0), heading);
            // These 18 frames let the hit register before the bus is moved to the next car.
            wait(0.3);
        }
        wait(0.5);
        // The bus rests on a car for many steps, yet each car must count once. The tally must also
        // start from zero with each level: the last case expects 3, not 5.
        EXPECT_EQ(TrafficController::collisions().cars, c.cars) << c.what;
        EXPECT_EQ(TrafficController::collisions().pedestrians, c.pedestrian ? 1 : 0) << c.what;
        EXPECT_EQ(gm().failed(), c.fails) << c.what << ": " << watch().reason();
        if (c.fails) {
            EXPECT_EQ(watch().reason(),
                      c.pedestrian ? "the bus hit a pedestrian" : "the bus crashed into 3 cars");
        }
        TearDown();
        SetUp();
    }
}

TEST_F(Failing, NothingFailsAfterTheLevelIsWonOrDuringThePause) {
    loadLevel(1);
    frames(20);
    straightRoute();
    gm().PAUSEbutton();
    moveBusBy({0, -40, 0});
    wait(1);
    EXPECT_FALSE(gm().failed());
    gm().RESUMEbutton();
    // No frame runs between the resume and the completion, so the watch cannot fail the level in
    // between, though the bus is still 40 m down.
    gm().LevelComplete();
    body().setUseGravity(false);
    wait(1);
    EXPECT_FALSE(gm().failed());
}

TEST_F(Failing, ARefusedLevelFileGoesBackToTheMenusAlertAndStoresNothing) {
    namespace fs = std::filesystem;
    // The game's assets with level 2's file damaged.
    const fs::path real = fs::path(BUSWAY_SOURCE_DIR) / "assets", dir = temp.dir() / "broken";
    // The levels folder is a real directory of links, so one file in it can be replaced.
    fs::create_directories(dir / "levels");
    for (const auto& e : fs::directory_iterator(real)) {
        if (e.path().filename() != "levels")
            fs::create_symlink(e.path(), dir / e.path().filename());
    }
    for (const auto& e : fs::directory_iterator(real / "levels"))
        fs::create_symlink(e.path(), dir / "levels" / e.path().filename());
    // The link has to go first: opening it for writing would write through to the game's own level
    // file.
    fs::remove(dir / "levels" / "level2.json");
    std::ofstream(dir / "levels" / "level2.json") << "{\"route\": ";
    // Values other than the defaults, so that a reset or a payment would show.
    store().setInt(PrefKeys::Coin, 300);
    store().setInt(PrefKeys::Levels, 4);
    AlertMessage::Instance.reset();
    // Taking the alert clears it, so one left by an earlier test cannot be mistaken for this
    // level's.
    takeMenuAlert();
    launchRequest().level = 2;
    // The world is built by hand because loadLevelFrom asserts a GameManager after its first
    // frames, which a refused level need not have.
    world = std::make_unique<World>(ComponentRegistry::global(), dir);
    installWorldModules(*world);
    ASSERT_TRUE(world->loadSceneNow("level"));
    frames(10);
    ASSERT_EQ(world->activeScene()->buildIndex(), 1) << "back in the menu";
    ASSERT_TRUE(AlertMessage::Instance);
    EXPECT_TRUE(AlertMessage::Instance->showAlertCalled());
    const std::string shown = AlertMessage::Instance->messageText->text;
    EXPECT_NE(shown.find("level2.json"), std::string::npos) << shown;
    EXPECT_FALSE(takeMenuAlert()) << "shown once";
    EXPECT_EQ(pref(PrefKeys::Coin), 300);
    EXPECT_EQ(pref(PrefKeys::Levels), 4);
}

}  // namespace
}  // namespace bw::test
