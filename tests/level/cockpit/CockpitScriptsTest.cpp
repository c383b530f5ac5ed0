/*
 * Plays cockpit scripts through the real program without a window and takes exit code 0 as
 * success, printing the program's output when a run fails. The runs share one helper, which builds
 * the command line and gives each run its own data directory and settings. By default they use the
 * trial scene, and some name the level scene instead.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/RunBusway.h"

namespace bw::test {
namespace {

// In the cockpit trial scene (the test-drive town with the level's cockpit and cutscenes) or
// in the level scene itself.
RunResult runScript(const std::string& name, const std::string& scene = "--scene cockpit-trial") {
    // The directory holds both the settings and the saved data, and it lives until the program has
    // finished and its result is returned.
    TempDir dir;
    std::string config = dir.file("settings.toml", "[ads]\nconsent = \"not-required\"\n");
    return runBusway(
        "--headless " + scene + " --data-dir " + quoteArg(dir.str()) + " --config " +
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

TEST(CockpitScripts, TheRealLevelOnesIntro) {
    // The second argument replaces the whole scene option, flag included, which is why the level
    // can follow it in the same string.
    RunResult one = runScript("intro_level1.txt", "--scene level --level 1");
    EXPECT_EQ(one.exitCode, 0) << one.output;
}

TEST(CockpitScripts, TheFirstPaidRainPressInARainyLevelStopsTheRain) {
    RunResult seven = runScript("paid_rain_in_the_rain.txt", "--scene level --level 7");
    EXPECT_EQ(seven.exitCode, 0) << seven.output;
}

TEST(CockpitScripts, TheRealLevelSixsHandOver) {
    // A missing level file is reported as a skip, so the test starts to count once that file
    // exists.
    if (!std::filesystem::exists(std::string(BUSWAY_SOURCE_DIR) + "/assets/levels/level6.json"))
        GTEST_SKIP() << "level 6 has no level file yet";
    RunResult six = runScript("handover_level6.txt", "--scene level --level 6");
    EXPECT_EQ(six.exitCode, 0) << six.output;
}

}  // namespace
}  // namespace bw::test
