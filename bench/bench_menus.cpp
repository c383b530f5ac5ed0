// The main menu: time to load its scene headless (target under 100 ms on one core), the game's
// share of one frame headless, and its
// frame time in a 1280x720 window with the garage panel up over the bus on its podium
// (target: no slower than the reference scene of bench_render). Needs a display for the
// window part:
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" ./bench_menus
#include <benchmark/benchmark.h>

#include "FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Modules.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/window/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<bw::World> menuWorld() {
    bw::registerGameComponents();
    bw::setStore(bw::Store::inMemory());
    bw::store().setInt("ProfilePref", 1);
    auto world = std::make_unique<bw::World>(bw::ComponentRegistry::global(),
                                             std::string(BUSWAY_SOURCE_DIR) + "/assets");
    bw::installWorldModules(*world);
    return world;
}

void BM_LoadMenuScene(benchmark::State& state) {
    bw::setLogToStderr(false);
    auto world = menuWorld();
    for (auto _ : state) {
        if (auto loaded = world->loadSceneNow("main_menu"); !loaded) {
            state.SkipWithError(loaded.error().c_str());
            return;
        }
        world->frame(bw::kFixedStep);  // the first frame: awake, start, the first update
    }
}
BENCHMARK(BM_LoadMenuScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The game's share of a menu frame (components, physics, routines, interface events), no
// drawing: what the window frame costs beyond rendering.
void BM_MenuFrameHeadless(benchmark::State& state) {
    bw::setLogToStderr(false);
    auto world = menuWorld();
    if (auto loaded = world->loadSceneNow("main_menu"); !loaded) {
        state.SkipWithError(loaded.error().c_str());
        return;
    }
    world->frame(bw::kFixedStep);
    world->findPath("Canvas/MainPanel")->setActive(false);
    world->findPath("Canvas/Garage")->setActive(true);
    for (auto _ : state)
        world->frame(bw::kFixedStep);
}
BENCHMARK(BM_MenuFrameHeadless)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_MenuGarageFrame(benchmark::State& state) {
    bw::setLogToStderr(false);
    const int warmup = 60, measured = int(state.range(0));
    std::vector<double> frameMs;
    for (auto _ : state) {
        auto world = menuWorld();
        if (auto loaded = world->loadSceneNow("main_menu"); !loaded) {
            state.SkipWithError(loaded.error().c_str());
            return;
        }
        frameMs.clear();
        int n = 0;
        auto last = Clock::now();
        bw::WindowOptions o;
        o.vsync = false;
        o.audio = false;
        o.frames = warmup + measured;
        int rc = bw::runWindow(*world, o, [&] {
            auto now = Clock::now();
            if (++n == 2) {  // the garage panel up, as after pressing Play
                world->findPath("Canvas/MainPanel")->setActive(false);
                world->findPath("Canvas/Garage")->setActive(true);
            }
            if (n > warmup)
                frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            return true;
        });
        if (rc != 0) {
            state.SkipWithError("the window did not run (no display? run under xvfb-run)");
            return;
        }
        bw::bench::reportFrameTimes(state, frameMs);
    }
    bw::bench::reportFramePercentiles(state, frameMs);
}
BENCHMARK(BM_MenuGarageFrame)
    ->Arg(300)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
