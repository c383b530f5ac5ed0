#include "app/HeadlessRunner.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>

#include "app/Modules.h"
#include "app/ScriptRunner.h"
#include "platform/core/FrameLog.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleHooks.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"

namespace bw {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

void onStopSignal(int signal) {
    g_stopSignal = signal;
}

// As the window does on its quit event: a SIGTERM or SIGINT ends the frame loop, and the
// game then shuts down in order (the store flushed, the analytics outbox written).
void catchStopSignals() {
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int runHeadless(World& world, const RunBounds& bounds, ScriptRunner* script) {
    catchStopSignals();
    Ticks dt = secondsToTicks(bounds.dt);
    long frameLimit = -1;
    if (bounds.frames) frameLimit = *bounds.frames;
    if (bounds.seconds) {
        long n = long(std::llround(*bounds.seconds / bounds.dt));
        frameLimit = frameLimit < 0 ? n : std::min(frameLimit, n);
    }
    std::string sceneError = world.lastSceneError();
    const auto& inputSteps = linkedModules().headlessInput;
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
        if (g_stopSignal) {
            logInfo(std::string("headless: stopped by ") +
                    (g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM") + "; shutting down");
            if (script) {
                std::fprintf(stderr, "busway: the script was stopped by a signal before its end\n");
                return 1;
            }
            return 0;
        }
        for (const auto& step : inputSteps)
            step(world, bounds.dt);  // injected keys, touches and clicks reach the interface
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
