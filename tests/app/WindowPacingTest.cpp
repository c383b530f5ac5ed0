// A window run keeps to the wall clock (a virtual display has no vsync to hold the frames),
// so a script's waits and screenshots see what a player sees at that moment; --fast runs
// fixed steps for tests that want speed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "RunBusway.h"

namespace bw::test {
namespace {

double secondsTaken(const std::function<void()>& fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

class WindowPacing : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display (tools/test.sh runs this under xvfb-run)";
    }
    RunResult play(const std::string& script, const std::string& extra = "") {
        return runBusway("--data-dir " + quoteArg(dir.str() + "/data") + " --config " +
                         quoteArg(dir.str() + "/none.toml") + " --script " +
                         quoteArg(dir.file("s.txt", script)) + " " + extra);
    }
    TempDir dir;
};

TEST_F(WindowPacing, ScriptedWaitsTakeTheirTimeOnTheWallClock) {
    RunResult quick, waited;
    // Both runs wait a while, so what starting and ending costs (which varies) is in both.
    double base = secondsTaken([&] { quick = play("frames 1\nwait 1\nquit\n"); });
    double slow = secondsTaken([&] { waited = play("frames 1\nwait 6\nquit\n"); });
    ASSERT_EQ(quick.exitCode, 0) << quick.output;
    ASSERT_EQ(waited.exitCode, 0) << waited.output;
    EXPECT_GT(slow - base, 4.0) << "five seconds more of waiting took " << slow - base
                                << " s: the frames ran ahead of the clock";
}

TEST_F(WindowPacing, AFastRunStepsTheGameByTheStepAndReachesTheMenuAsHeadless) {
    auto r = play("wait-scene main_menu 8\nexpect-scene 1\nquit\n", "--fast");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// The window is up before the first scene is loaded, and the script's first lines run once
// it is; a line that fails there still fails the run and says why.
TEST_F(WindowPacing, AScriptFailingBeforeTheFirstFrameFailsTheRun) {
    auto passed = play("expect-scene 2\nquit\n", "--scene level --level 1");
    EXPECT_EQ(passed.exitCode, 0) << passed.output;
    auto failed = play("expect-scene 1\nquit\n", "--scene level --level 1");
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    EXPECT_NE(failed.output.find("s.txt:1:"), std::string::npos) << failed.output;
}

}  // namespace
}  // namespace bw::test
