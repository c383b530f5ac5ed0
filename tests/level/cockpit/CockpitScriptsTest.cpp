#include <gtest/gtest.h>

#include "app/RunBusway.h"

namespace bw::test {
namespace {

// The cockpit trial scene: the test-drive town with the level's cockpit and cutscenes.
RunResult runScript(const std::string& name) {
    TempDir dir;
    std::string config = dir.file("settings.toml", "[ads]\nconsent = \"not-required\"\n");
    return runBusway(
        "--headless --scene cockpit-trial --data-dir " + quoteArg(dir.str()) + " --config " +
        quoteArg(config) + " --script " +
        quoteArg(std::string(BUSWAY_SOURCE_DIR) + "/tests/level/cockpit/scripts/" + name));
}

TEST(CockpitScripts, AnUnskippedIntroThenEveryMenu) {
    RunResult r = runScript("intro_then_cockpit.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(CockpitScripts, ASkippedIntroAndAPaidRainToggle) {
    RunResult r = runScript("skip_and_paid_rain.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
}  // namespace bw::test
