#include <gtest/gtest.h>

#include <memory>

#include "level/WalkCycle.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"

namespace bw::test {
namespace {

// A figure with two legs and two arms on pivots, moved by hand as a timeline would move it.
class WalkCycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerCoreComponents(registry);
        world = std::make_unique<World>(registry, BUSWAY_SOURCE_DIR "/assets");
        body = world->createObject("Passenger");
        for (const char* n : {"LegL", "LegR", "ArmL", "ArmR"})
            limbs.push_back(world->createObject(n, body));
        walk = body->addComponent<WalkCycle>();
        walk->legLeft = limbs[0];
        walk->legRight = limbs[1];
        walk->armLeft = limbs[2];
        walk->armRight = limbs[3];
        world->frame(kFixedStep);
    }
    // Moves the figure `speed` metres a second along x for `seconds`, a frame at a time.
    void move(float speed, double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            Vec3 p = body->transform().localPosition();
            body->transform().setLocalPosition(p + Vec3(speed / 60.0f, 0, 0));
            world->frame(kFixedStep);
            float swing = std::abs(walk->swing());
            peak = std::max(peak, swing);
        }
    }
    float pitch(int limb) { return limbs[size_t(limb)]->transform().localEulerAngles().x; }

    ComponentRegistry registry;
    std::unique_ptr<World> world;
    Object* body = nullptr;
    std::vector<Object*> limbs;
    WalkCycle* walk = nullptr;
    float peak = 0;
};

TEST_F(WalkCycleTest, LegsAndArmsSwingInTurnWhileItWalksAndHangStillWhenItStops) {
    move(1.2f, 2.0);
    EXPECT_GT(peak, 0.8f) << "a full swing at a walk";
    // Caught mid-swing: the legs opposite each other, each arm against its leg.
    while (std::abs(walk->swing()) < 0.3f)
        move(1.2f, 1.0 / 60);
    EXPECT_LT(pitch(0) * pitch(1), 0.0f);
    EXPECT_LT(pitch(0) * pitch(2), 0.0f);
    EXPECT_LT(pitch(1) * pitch(3), 0.0f);

    peak = 0;
    move(0, 2.0);
    EXPECT_LT(std::abs(walk->swing()), 0.02f) << "standing, the limbs hang straight";
    EXPECT_NEAR(pitch(0), 0.0f, 1.0f);
}

TEST_F(WalkCycleTest, AJumpToANewPlaceIsNotAWalk) {
    body->transform().setLocalPosition(Vec3(40, 0, 0));
    world->frame(kFixedStep);
    move(0, 0.5);
    EXPECT_LT(peak, 0.05f);
}

}  // namespace
}  // namespace bw::test
