/*
 * Checks paceRate, which turns a PaceRequest into a frame rate to hold, against a table of
 * requests. A result of 0 means that no rate is to be held, because the frames run free or vsync
 * does the waiting.
 */
#include <gtest/gtest.h>

#include "platform/window/FramePacer.h"

namespace bw {
namespace {

struct PaceCase {
    const char* what;
    PaceRequest request;
    int fps;
};

// One flag sets both vsync fields, so a case where they differ, such as unpacedVsync, must set
// them itself.
PaceRequest paced(int maxFps, int scene = 0, bool vsyncHolds = false) {
    PaceRequest r;
    r.maxFps = maxFps;
    r.sceneFrameRate = scene;
    r.vsync = vsyncHolds;
    r.vsyncHolds = vsyncHolds;
    return r;
}

TEST(FramePacer, HoldsFramesToTheRateTheSettingsTheSceneAndTheDisplayLeave) {
    PaceRequest fixed = paced(0);
    fixed.fixedStep = 1.0 / 30;
    PaceRequest unpacedVsync = paced(0, 15);
    unpacedVsync.paced = false;
    unpacedVsync.vsync = true;
    // Copied to keep the scene rate of 15 and the limiter off, so vsync alone decides between 15
    // and 0.
    PaceRequest unpaced = unpacedVsync;
    unpaced.vsync = false;
    const PaceCase cases[] = {
        {"the display's rate by default", paced(0), 60},
        {"the settings' cap", paced(144), 144},
        {"no limit", paced(-1, 15), 0},
        {"an idle scene asks for fewer", paced(0, 15), 15},
        {"a scene's rate above the cap is held to the cap", paced(30, 50), 30},
        {"vsync that holds paces at the display's rate itself", paced(0, 0, true), 0},
        {"but not below it", paced(0, 15, true), 15},
        {"a fixed step runs flat out", fixed, 0},
        {"the limiter off: the scene's rate without vsync", unpaced, 15},
        {"the limiter off, vsync on: the display paces", unpacedVsync, 0},
    };
    for (const PaceCase& c : cases)
        EXPECT_EQ(paceRate(c.request), c.fps) << c.what;
}

}  // namespace
}  // namespace bw
