#include "app/HeadlessRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/ScriptRunner.h"
#include "platform/core/FrameLog.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#ifdef BUSWAY_HAS_PLATFORM_UI
#include "platform/ui/UiModule.h"
#endif

namespace bw {

int runHeadless(World& world, const RunBounds& bounds, ScriptRunner* script) {
    Ticks dt = secondsToTicks(bounds.dt);
    long frameLimit = -1;
    if (bounds.frames) frameLimit = *bounds.frames;
    if (bounds.seconds) {
        long n = long(std::llround(*bounds.seconds / bounds.dt));
        frameLimit = frameLimit < 0 ? n : std::min(frameLimit, n);
    }
    std::string sceneError = world.lastSceneError();
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::duration<double, std::milli>;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    FrameLog::setActive(bounds.frameLog);
    for (long frame = 0;; ++frame) {
        if (script) {
            auto status = script->beforeFrame();
            if (status == ScriptRunner::Status::Failed) break;
            if (status == ScriptRunner::Status::Passed) return 0;
        }
        if (frameLimit >= 0 && frame >= frameLimit) break;
        if (Device::quitRequested()) break;
#ifdef BUSWAY_HAS_PLATFORM_UI
        runInputStep(world, bounds.dt);  // injected keys, touches and clicks reach the interface
#endif
        world.frame(dt);
        if (bounds.frameLog) {
            Clock::time_point now = Clock::now();
            const FramePhases& p = world.lastPhases();
            bounds.frameLog->record({frame + 1, std::chrono::duration<double>(now - start).count(),
                                     Ms(now - last).count(), p.update, p.physics, p.render, 0, 0});
            last = now;
        }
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
