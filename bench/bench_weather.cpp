// The weather's cost. In the window (1280x720): the frame time of the cockpit trial scene (the
// test-drive town with the level's cockpit and cutscenes) while the bus drives, dry, in the
// rain and in the thunderstorm; rain must not double a dry frame. Headless: what the particle
// systems of the rain and of the storm cost per frame once they are full. Run under
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" ./bench_weather
#include <benchmark/benchmark.h>

#include "FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Game.h"
#include "content/cutscenes/CutScenesController.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/ParticleSystem.h"
#include "platform/window/Window.h"

namespace {

const char* kWeather[] = {"dry", "rain", "storm"};

std::unique_ptr<bw::World> loadTown(int weather) {
    bw::registerGameComponents();
    auto world = std::make_unique<bw::World>(bw::ComponentRegistry::global(),
                                             std::string(BUSWAY_SOURCE_DIR) + "/assets");
    if (auto loaded = world->loadSceneNow("cockpit-trial"); !loaded) {
        std::fprintf(stderr, "%s\n", loaded.error().c_str());
        return nullptr;
    }
    world->frame(bw::kFixedStep);
    bw::CutScenesController::Instance->SkipButton();  // straight to the driving view
    if (weather == 1) world->findPath("Cockpit/Weather/Rain")->setActive(true);
    if (weather == 2) world->findPath("Cockpit/Weather/ThunderStorm")->setActive(true);
    bw::Input::queueKey(bw::KeyCode('w'), true);  // drive
    return world;
}

void BM_WeatherFrame(benchmark::State& state) {
    const int weather = int(state.range(0)), warmup = 90, measured = 300;
    std::vector<double> frameMs;
    for (auto _ : state) {
        auto world = loadTown(weather);
        if (!world) {
            state.SkipWithError("the trial scene did not load");
            return;
        }
        bw::WindowOptions o;
        o.vsync = false;
        o.audio = false;
        o.frames = warmup + measured;
        bw::bench::FrameTimer timer(warmup, frameMs);
        int rc = bw::runWindow(*world, o, [&] {
            timer.frameDone();
            return true;
        });
        bw::Input::queueKey(bw::KeyCode('w'), false);
        if (rc != 0) {
            state.SkipWithError("the window did not run (no display? run under xvfb-run)");
            return;
        }
        bw::bench::reportFrameTimes(state, frameMs);
    }
    state.SetLabel(kWeather[weather]);
    state.counters["median_ms"] = bw::bench::percentile(frameMs, 0.5);
    state.counters["p99_ms"] = bw::bench::percentile(frameMs, 0.99);
}
BENCHMARK(BM_WeatherFrame)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One frame's simulation of the weather's particle systems, at their steady particle count.
void BM_WeatherParticles(benchmark::State& state) {
    const int weather = int(state.range(0));
    auto world = loadTown(weather);
    if (!world) {
        state.SkipWithError("the trial scene did not load");
        return;
    }
    for (int i = 0; i < 120; ++i)
        world->frame(bw::kFixedStep);
    std::vector<bw::ParticleSystem*> systems;
    for (const char* path : {"Cockpit/Weather/Rain", "Cockpit/Weather/ThunderStorm"}) {
        bw::Object* o = world->findPath(path);
        if (o->activeInHierarchy()) systems.push_back(o->getComponent<bw::ParticleSystem>());
    }
    int particles = 0;
    for (auto _ : state) {
        particles = 0;
        for (bw::ParticleSystem* ps : systems) {
            ps->simulate(1.0f / 60.0f);
            particles += ps->particleCount();
        }
        benchmark::ClobberMemory();
    }
    bw::Input::queueKey(bw::KeyCode('w'), false);
    state.SetLabel(kWeather[weather]);
    state.counters["particles"] = particles;
}
BENCHMARK(BM_WeatherParticles)->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
