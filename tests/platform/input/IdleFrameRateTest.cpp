/*
 * Checks how the idle component lowers the world's target frame rate after a quiet spell and gives
 * it back on input. The fixture builds one world with one IdleFrameRate, set to 30 after 2
 * seconds, and its stepping helper starts each input frame before the world runs that frame. The
 * tests read the outcome from the world's clock, where -1 is the rate the first test expects while
 * nothing is idling.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/IdleFrameRate.h"
#include "platform/input/Input.h"

namespace bw {
namespace {

class IdleFrameRateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<World>(registry, std::filesystem::temp_directory_path());
        idle = world->createObject("FrameRate")->addComponent<IdleFrameRate>();
        idle->fps = 30;
        idle->afterSeconds = 2;
    }
    void frames(double seconds) {
        // Asking for 1.0 / 60 runs exactly one frame: t = 0 passes, and the next t equals the
        // limit.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            Input::beginFrame(1.0 / 60);
            world->frameSeconds(1.0 / 60);
        }
    }
    int target() const { return world->clock().targetFrameRate; }

    ComponentRegistry registry;
    std::unique_ptr<World> world;
    IdleFrameRate* idle = nullptr;
};

// Quiet for the time asked, the rate drops; each kind of input brings it back at once.
TEST_F(IdleFrameRateTest, DropsWhenNobodyTouchesAnythingAndComesBackOnInput) {
    struct Case {
        const char* what;
        void (*touch)();
    };
    const Case cases[] = {
        {"a key", [] { Input::queueKey(KeyCode::Space, true); }},
        {"the pointer moving",
         [] {
             Input::queueMouseMove({300, 200});
         }},
        {"a click", [] { Input::queueMouseButton(0, true); }},
        {"the wheel",
         [] {
             Input::queueWheel({0, 1});
         }},
        {"a script driving the game", [] { Input::noteAutomation(); }},
    };
    for (const Case& c : cases) {
        frames(1.9);
        EXPECT_EQ(target(), -1) << c.what << ": not yet two seconds";
        // 1.9 + 0.2 makes 2.1 seconds of quiet, just past the 2 set in SetUp.
        frames(0.2);
        EXPECT_EQ(target(), 30) << c.what;
        EXPECT_TRUE(idle->idle());
        c.touch();
        frames(1.0 / 60);
        EXPECT_EQ(target(), -1) << c.what << " brings the rate back";
        Input::reset();
    }
}

TEST_F(IdleFrameRateTest, ALowerRateAskedForElsewhereHoldsAndIsPutBack) {
    // 20 is already under the idle 30, so idling leaves it alone. The 50 set further down is over
    // it, so it is cut to 30 and has to be remembered for the way back.
    world->clock().targetFrameRate = 20;
    frames(2.5);
    EXPECT_EQ(target(), 20);
    Input::queueKey(KeyCode::Return, true);
    frames(1.0 / 60);
    EXPECT_EQ(target(), 20);

    world->clock().targetFrameRate = 50;
    Input::reset();
    frames(2.5);
    EXPECT_EQ(target(), 30);
    idle->gameObject()->setActive(false);  // leaving the menu puts the scene's rate back
    // No frame runs in between, so switching the object off must itself restore the rate.
    EXPECT_EQ(target(), 50);
}

}  // namespace
}  // namespace bw
