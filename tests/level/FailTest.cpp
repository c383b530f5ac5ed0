// What loses a level.
#include "LevelFixture.h"

namespace bw::test {
namespace {

class Failing : public LevelFixture {
  protected:
    LevelFailWatch& watch() { return *at("GameManager")->getComponent<LevelFailWatch>(); }
    // A straight route of two legs along the bus's heading, in place of the level's own.
    void straightRoute() {
        Object* root = world->createObject("TestRoute");
        Vec3 p = bus().transform().position(), f = bus().transform().forward();
        for (int leg = 0; leg < 2; ++leg) {
            Object* l = world->createObject("Leg" + std::to_string(leg + 1), root);
            for (int i = 0; i < 5; ++i) {
                Object* w = world->createObject("P" + std::to_string(i), l);
                w->transform().setPosition(p + f * float(leg * 100 + i * 25));
            }
        }
        watch().routeFormat = "TestRoute";
        watch().reloadRoute();
    }
    void moveBusBy(Vec3 d) {
        vehicle().resetTo(bus().transform().position() + d, bus().transform().rotation());
    }
};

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
        Quat r = bus().transform().rotation() * glm::angleAxis(glm::radians(c.roll), Vec3(0, 0, 1));
        vehicle().resetTo(bus().transform().position() + c.move + Vec3(0, c.roll ? 1.5f : 0, 0), r);
        body().setIsKinematic(c.kinematic);
        if (c.move.y < 0) body().setUseGravity(false);
        wait(c.seconds);
        EXPECT_EQ(gm().failed(), c.fails) << c.what << ": " << watch().reason();
        EXPECT_EQ(shown("HUD/FailPanel"), c.fails) << c.what;
        if (c.fails) {
            EXPECT_EQ(at("HUD/FailPanel/Box/Reason")->getComponent<Text>()->text,
                      "The " + watch().reason().substr(4) + ".")
                << c.what;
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
    gm().LevelComplete();
    body().setUseGravity(false);
    wait(1);
    EXPECT_FALSE(gm().failed());
}

}  // namespace
}  // namespace bw::test
