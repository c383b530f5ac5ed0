// What script waits count: the world's unscaled time, so that a wait lasts as long in a window
// at any frame rate as headless, runs on while game time is frozen, and a time-out ends on the
// same frame every time at a given step.
#include <gtest/gtest.h>

#include <random>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

// Plays scripts against a real World without a window. Its one scene holds a single inactive
// object, "Never", so a script that waits for it to be shown can end only by its time-out.
class ScriptWaits : public ::testing::Test {
  protected:
    void SetUp() override {
        registerCoreComponents(registry);
        ScriptRunner::registerBuiltins();
        assets.buildList(R"(["s"])");
        assets.scene("s", R"({"objects": [{"name": "Never", "active": false}]})");
        world = std::make_unique<World>(registry, assets.dir());
        ASSERT_TRUE(world->loadSceneNow("s"));
    }
    // The time scale is shared by the whole process, so a test that froze it must not pass that on
    // to the next.
    void TearDown() override { Time::setTimeScale(1); }

    struct Run {
        ScriptRunner::Status status = ScriptRunner::Status::Running;
        long frames = 0;
        double seconds = 0;  // unscaled time the script ran
        std::string failure;
    };
    // Runs the script with frame lengths from step() until it ends (or 10000 frames).
    Run run(const std::string& text, const std::function<double()>& step) {
        auto script = parseScript("s.txt", text);
        EXPECT_TRUE(script) << script.error();
        Run r;
        if (!script) return r;
        ScriptRunner runner(*world, *script);
        Ticks from = world->clock().realNow;
        // A script can end before a frame or after it. Ending in beforeFrame adds no frame to the
        // count, while ending in afterFrame comes after the frame just played was counted.
        while (r.frames < 10000 &&
               (r.status = runner.beforeFrame()) == ScriptRunner::Status::Running) {
            world->frame(secondsToTicks(step()));
            ++r.frames;
            if ((r.status = runner.afterFrame()) != ScriptRunner::Status::Running) break;
        }
        // Measured on the real clock, which a time scale of 0 does not stop.
        r.seconds = ticksToSeconds(world->clock().realNow - from);
        r.failure = runner.failure();
        return r;
    }
    ComponentRegistry registry;
    TempAssets assets;
    std::unique_ptr<World> world;
};

TEST_F(ScriptWaits, AWaitLastsItsLengthOfUnscaledTimeAtAnyStepAndWithTimeFrozen) {
    // The frames are 2 seconds divided by the step: 2 * 60 = 120, 2 * 144 = 288, 2 / 0.05 = 40.
    // The last case freezes game time and must still take 120.
    struct Case {
        double step;
        float timeScale;
        long frames;
    } cases[] = {{1.0 / 60, 1, 120}, {1.0 / 144, 1, 288}, {0.05, 1, 40}, {1.0 / 60, 0, 120}};
    for (const auto& c : cases) {
        Time::setTimeScale(c.timeScale);
        Run r = run("wait 2\n", [&] { return c.step; });
        EXPECT_EQ(r.status, ScriptRunner::Status::Passed);
        EXPECT_EQ(r.frames, c.frames) << "step " << c.step << ", time scale " << c.timeScale;
    }
}

TEST_F(ScriptWaits, AtUnevenFramesAWaitEndsOnTheFrameNearestItsLength) {
    // The fixed seed gives the same frame lengths at every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> frame(0.004, 0.04);  // 25 to 250 frames a second
    for (int i = 0; i < 5; ++i) {
        double last = 0;
        Run r = run("wait 3\n", [&] { return last = frame(rng); });
        EXPECT_EQ(r.status, ScriptRunner::Status::Passed);
        // last holds the length of the final frame. Ending on the nearest frame misses by at most
        // half of it: after a final frame of 0.04 the script ran between 2.98 and 3.02 seconds.
        // The 1e-6 leaves room for rounding to ticks.
        EXPECT_NEAR(r.seconds, 3.0, last / 2 + 1e-6);
    }
}

TEST_F(ScriptWaits, ATimeOutEndsOnTheSameFrameEveryRunAndOnlyAfterItsLength) {
    for (double timeout : {0.5, 1.0, 2.5}) {
        std::string text = "wait-shown Never " + std::to_string(timeout) + "\n";
        Run first = run(text, [] { return 1.0 / 60; });
        Run again = run(text, [] { return 1.0 / 60; });
        EXPECT_EQ(first.status, ScriptRunner::Status::Failed);
        EXPECT_NE(first.failure.find("s.txt:1: wait-shown: 'Never' was not shown in time"),
                  std::string::npos)
            << first.failure;
        EXPECT_EQ(first.frames, again.frames) << timeout;
        // The one frame more is there because the time must be exceeded, not just reached: 0.5
        // seconds is 30 frames at 1/60, and the script fails on frame 31.
        EXPECT_EQ(first.frames, std::lround(timeout * 60) + 1) << timeout;
        // With frames of 0.1 seconds the end may overshoot by one frame at most, so a time-out of
        // 0.5 ends after 0.5 and no later than 0.6.
        Run slow = run(text, [] { return 0.1; });
        EXPECT_GT(slow.seconds, timeout) << "the time-out is time, not frames";
        EXPECT_LE(slow.seconds, timeout + 0.1 + 1e-9);
    }
}

}  // namespace
}  // namespace bw::test
