#include <gtest/gtest.h>

#include "app/RunBusway.h"

namespace bw::test {
namespace {

// The headless program drives the trial bus through coins and letters by script and reads
// the counter and the word panel, as a tester would.
TEST(PickupsScript, DrivesThroughCoinsAndLettersAndReadsTheCounterAndThePanel) {
    TempDir data;
    std::string script =
        std::string(BUSWAY_SOURCE_DIR) + "/tests/content/pickups/scripts/coin_and_letter.txt";
    RunResult r = runBusway("--headless --data-dir " + quoteArg(data.str()) + " --config " +
                            quoteArg(data.file("settings.toml", "")) +
                            " --scene pickups-trial --script " + quoteArg(script));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Coin Workied"), std::string::npos);
}

// Level 1 on the real level scene: its coins raise the counter and its letters spell STARS.
TEST(PickupsScript, LevelOneCoinsAndLettersOnTheLevelScene) {
    TempDir data;
    std::string script =
        std::string(BUSWAY_SOURCE_DIR) + "/tests/content/pickups/scripts/level1_pickups.txt";
    RunResult r = runBusway("--headless --data-dir " + quoteArg(data.str()) + " --config " +
                            quoteArg(data.file("settings.toml", "")) +
                            " --scene level --level 1 --script " + quoteArg(script));
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
}  // namespace bw::test
