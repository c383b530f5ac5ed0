/*
 * Drives the world frame by frame at a fixed step and turns the way the run ended into an exit
 * code. Each turn lets the script start commands, checks the bounds, feeds the modules' input
 * steps, advances the world and lets the script look at the result.
 */
#include "app/HeadlessRunner.h"

#include <cmath>
#include <cstdio>

#include "app/Modules.h"
#include "app/ScriptRunner.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleHooks.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"

namespace bw {

int runHeadless(World& world, const RunBounds& bounds, ScriptRunner* script) {
    Ticks dt = secondsToTicks(bounds.dt);
    long frameLimit = -1;
    if (bounds.frames) frameLimit = *bounds.frames;
    if (bounds.seconds) {
        // Rounded to whole frames: 2 seconds at a step of 1/60 give 120. With a frame bound of 100
        // as well, the smaller one, 100, counts.
        long n = long(std::llround(*bounds.seconds / bounds.dt));
        frameLimit = frameLimit < 0 ? n : std::min(frameLimit, n);
    }
    // A scene error from before the run is remembered, so only a change of the text ends the run.
    std::string sceneError = world.lastSceneError();
    const auto& inputSteps = linkedModules().headlessInput;
    for (long frame = 0;; ++frame) {
        // The script goes before the bound, so commands that follow a wait ending on the last
        // allowed frame still run.
        if (script) {
            auto status = script->beforeFrame();
            if (status == ScriptRunner::Status::Failed) break;
            if (status == ScriptRunner::Status::Passed) return 0;
        }
        if (frameLimit >= 0 && frame >= frameLimit) break;
        if (Device::quitRequested()) break;
        for (const auto& step : inputSteps)
            step(world, bounds.dt);  // injected keys, touches and clicks reach the interface
        world.frame(dt);
        if (world.lastSceneError() != sceneError) {
            std::fprintf(stderr, "busway: a scene did not load:\n%s\n",
                         world.lastSceneError().c_str());
            return 3;
        }
        if (script && script->afterFrame() == ScriptRunner::Status::Failed) break;
    }
    if (script && script->failure().size()) {
        std::fprintf(stderr, "%s\n", script->failure().c_str());
        return 1;
    }
    return 0;
}

}  // namespace bw
