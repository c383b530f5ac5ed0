// The headless flow scripts of tests/menus/scripts, run by the real program.
#include <gtest/gtest.h>

#include "app/RunBusway.h"

namespace bw::test {
namespace {

// The data directory is a member, so runs within one test share what they store, while each test
// starts with an empty one.
class MenuFlows : public ::testing::Test {
  protected:
    // The config path names a file that the fixture never creates, so no settings from a file come
    // into play.
    RunResult run(const std::string& script) {
        return runBusway(
            "--headless --data-dir " + quoteArg(data.str()) + " --config " +
            quoteArg(data.str() + "/none.toml") + " --script " +
            quoteArg(std::string(BUSWAY_SOURCE_DIR) + "/tests/menus/scripts/" + script));
    }
    TempDir data;
};

TEST_F(MenuFlows, FirstStartStoresTheProfileAndTheNextStartShowsIt) {
    auto r = run("first_start.txt");
    // An ASSERT, because the second script reads what this one stored and would say nothing useful
    // after a failed first run.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = run("second_start.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(MenuFlows, GarageBrowseAndBuy) {
    auto r = run("garage_buy.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(MenuFlows, LevelMapToTheLevelScene) {
    auto r = run("level_map.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(MenuFlows, SettingsAreStoredAndShownAgain) {
    auto r = run("settings.txt");
    // The second run must find the settings stored by this one, so the test ends here if it fails.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = run("settings_again.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(MenuFlows, TheKeyboardAloneAndAGamepadAloneReachALevel) {
    for (const char* script : {"keyboard_walk.txt", "gamepad_walk.txt"}) {
        TempDir fresh;  // each walk answers the first start's consent form too
        auto r =
            runBusway("--headless --data-dir " + quoteArg(fresh.str()) + " --config " +
                      quoteArg(fresh.str() + "/none.toml") + " --script " +
                      quoteArg(std::string(BUSWAY_SOURCE_DIR) + "/tests/menus/scripts/" + script));
        // Both walks go through this one check, so the script's name is printed ahead of its
        // output.
        EXPECT_EQ(r.exitCode, 0) << script << "\n" << r.output;
    }
}

TEST_F(MenuFlows, EnterAndEscapeWalkThePanels) {
    auto r = run("keys.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
}  // namespace bw::test
