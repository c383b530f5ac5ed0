/*
 * Runs the drive-to and drive-path script commands on the test-drive scene and checks where the
 * bus ends up and what the failure texts say. A test looks a command up by name, starts it on the
 * fixture's world to get a step, then alternates one world frame with one call of the step until
 * the result is no longer Running. Bad arguments come back from the start itself, while a drive
 * that runs out of time comes back from the step as Failed, so the two are checked in different
 * places.
 */
#include "DriveFixture.h"
#include "platform/core/ScriptCommands.h"

namespace bw::test {
namespace {

class DriveCommandsTest : public DriveFixture {
  protected:
    // Starts a command and polls it once per frame, as the script runner does. A bad
    // argument is the failure; the step's own result is the value.
    Result<StepResult> run(const std::string& name, const std::vector<std::string>& args,
                           int maxFrames = 200 * 60) {
        const ScriptCommand* cmd = findScriptCommand(name);
        EXPECT_NE(cmd, nullptr);
        Result<ScriptStep> step = cmd->start(*d.world, args);
        if (!step) return step.failure();
        // An empty step means that the command finished inside start, so there is nothing to poll.
        if (!*step) return StepResult::done();
        for (int i = 0; i < maxFrames; ++i) {
            // The world moves before the step is asked, so each result reflects the frame just
            // run.
            d.frames(1);
            StepResult r = (*step)();
            if (r.state != StepResult::State::Running) return r;
        }
        // Out of frames: the default of 200 * 60 = 12000 is 200 s of driving. The caller's check
        // for Done or Failed then fails on Running.
        return StepResult::running();
    }
};

TEST_F(DriveCommandsTest, DriveToStopsAtTheTarget) {
    BusVehicle& bus = testDrive();
    auto r = run("drive-to", {"StopMarker", "60"});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->state, StepResult::State::Done) << r->message;
    Vec3 stop = d.find("StopMarker")->transform().position();
    // Measured on the ground plane, so a difference in height between bus and marker does not
    // count.
    EXPECT_LT(glm::length(Vec2(bus.transform().position().x - stop.x,
                               bus.transform().position().z - stop.z)),
              0.5f);
}

TEST_F(DriveCommandsTest, DrivePathGoesRoundTheLoop) {
    BusVehicle& bus = testDrive();
    float furthestX = 0;
    // Polled by hand rather than through run, because the bus's x has to be sampled after every
    // frame.
    const ScriptCommand* cmd = findScriptCommand("drive-path");
    Result<ScriptStep> step = cmd->start(*d.world, {"LoopPath"});
    ASSERT_TRUE(step) << step.error();
    StepResult r = StepResult::running();
    for (int i = 0; i < 150 * 60 && r.state == StepResult::State::Running; ++i) {
        d.frames(1);
        r = (*step)();
        furthestX = std::max(furthestX, bus.transform().position().x);
    }
    EXPECT_EQ(r.state, StepResult::State::Done) << r.message;
    EXPECT_GT(furthestX, 45.0f);  // it went by the back straight
}

TEST_F(DriveCommandsTest, TimeOutFailsWithWhereTheBusIs) {
    testDrive();
    // Five seconds is far too short: the known lap takes 3599 frames, about 60 s.
    auto r = run("drive-path", {"LoopPath", "5"});
    ASSERT_TRUE(r) << r.error();
    ASSERT_EQ(r->state, StepResult::State::Failed);
    EXPECT_NE(r->message.find("drive-path LoopPath: not there after 5 s"), std::string::npos)
        << r->message;
    EXPECT_NE(r->message.find(" m away"), std::string::npos) << r->message;
    // A time-out has to release the bus, just as an arrival does.
    EXPECT_FALSE(BusVehicle::active()->autopilotEngaged());
}

struct BadArgs {
    const char* name;
    std::vector<std::string> args;
    // A fragment to look for within the message, not the whole text.
    const char* error;
};

class DriveCommandErrors : public DriveCommandsTest,
                           public ::testing::WithParamInterface<BadArgs> {};

TEST_P(DriveCommandErrors, NameWhatIsWrong) {
    testDrive();
    auto r = run(GetParam().name, GetParam().args);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(GetParam().error), std::string::npos) << r.error();
}

INSTANTIATE_TEST_SUITE_P(
    Args, DriveCommandErrors,
    ::testing::Values(BadArgs{"drive-to", {"Nowhere"}, "no object at path 'Nowhere'"},
                      BadArgs{"drive-to", {"StopMarker", "soon"}, "not 'soon'"},
                      BadArgs{"drive-to", {"StopMarker", "-3"}, "above 0"},
                      BadArgs{"drive-path", {"StopMarker/Paint"}, "has no children"}));

TEST_F(DriveCommandsTest, WithoutABusTheCommandSaysSo) {
    ASSERT_TRUE(d.load("test-drive"));
    // StopMarker still resolves, so the hidden bus is the one thing wrong.
    d.find("Bus")->setActive(false);
    EXPECT_EQ(run("drive-to", {"StopMarker"}).error(),
              "there is no active player vehicle to drive");
}

}  // namespace
}  // namespace bw::test
