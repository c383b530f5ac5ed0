// The headless scripts of tests/level/scripts, run by the real program on the real levels:
// each level from its start to its complete panel, and the complete panel's buttons.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/RunBusway.h"
#include "support/CatalogueCount.h"

namespace bw::test {
namespace {

std::string scriptPath(const std::string& name) {
    return std::string(BUSWAY_SOURCE_DIR) + "/tests/level/scripts/" + name;
}

// The run keeps its data in the caller's temporary directory, which is passed by reference because
// it has to outlive the program's run. The config path names a file in that same directory that
// the test doesn't create, so the run gets no settings from it.
RunResult runLevelScript(const std::string& name, int level, TempDir& data) {
    return runBusway("--headless --data-dir " + quoteArg(data.str()) + " --config " +
                     quoteArg(data.str() + "/none.toml") + " --scene level --level " +
                     std::to_string(level) + " --script " + quoteArg(scriptPath(name)));
}

TEST(LevelScripts, EachLevelIsCompletedByTheAutopilotAndTheDoorButtons) {
    for (int level = 1; level <= shippedLevelCount(); ++level) {
        const std::string name = "level" + std::to_string(level) + ".txt";
        // A level that has no script file is passed over without a failure, so a pass speaks just
        // for the levels whose script exists.
        if (!std::filesystem::exists(scriptPath(name))) continue;
        // A new directory for each level keeps what one run saves from reaching the next.
        TempDir data;
        RunResult r = runLevelScript(name, level, data);
        EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.output;
    }
}

TEST(LevelScripts, TheCompletePanelPaysForAnAdAndGoesOn) {
    TempDir data;
    RunResult r = runLevelScript("complete_panel.txt", 1, data);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(LevelScripts, ThePauseAndSettingsScreensWorkWithKeysAloneAndWithAGamepadAlone) {
    for (const char* name : {"pause_keys.txt", "pause_gamepad.txt"}) {
        TempDir data;
        RunResult r = runLevelScript(name, 1, data);
        EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.output;
    }
}

TEST(LevelScripts, TheCommandLineStartsALevelWithABusThroughTheMenu) {
    TempDir data;
    RunResult r = runBusway("--headless --data-dir " + quoteArg(data.str()) + " --config " +
                            quoteArg(data.str() + "/none.toml") + " --level 2 --bus 1 --script " +
                            quoteArg(scriptPath("launch_level.txt")));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // No scene is named on this command line, so the exit code alone would not tell how the level
    // was reached. The menu's own output line shows that the request passed through it with both
    // numbers intact.
    EXPECT_NE(r.output.find("menu: launch request: level 2, bus 1"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace bw::test
