// The driver's cab's cost. In the window (1280x720): the frame time of the cockpit view while
// the autopilot drives a level's first leg in bus 0, with the three mirrors showing what is
// behind and with them switched off; the mirrors must not make the view slower by more than a
// fifth. Run on two cores under the software rasterizer:
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_cab
#include <benchmark/benchmark.h>

#include "FrameStats.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Modules.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"
#include "platform/window/Window.h"

namespace {

namespace fs = std::filesystem;

// The game's prefabs and level files, and a scene of one level, bus 0 and a camera in its
// cab (mirrors on, or never shown).
fs::path cabAssets(int level, bool mirrors) {
    fs::path dir = fs::temp_directory_path() / "busway-bench-cab";
    fs::create_directories(dir / "scenes");
    for (const char* sub : {"prefabs", "levels"}) {
        std::error_code ec;
        // A link left by another checkout leads to its assets (or nowhere): made anew.
        const fs::path ours = fs::path(BUSWAY_SOURCE_DIR "/assets") / sub;
        if (fs::is_symlink(fs::symlink_status(dir / sub)) && fs::read_symlink(dir / sub) != ours)
            fs::remove(dir / sub, ec);
        if (!fs::exists(dir / sub)) fs::create_directory_symlink(ours, dir / sub, ec);
    }
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["cab"]})";
    std::ofstream(dir / "scenes" / "cab.json")
        << R"({"objects": [{"name": "Menu", "components": [{"type": "MainMenuManager", "leveslNo": )"
        << level << R"(}]}, {"prefab": "level_content", "name": "Levels"},)"
        << R"( {"prefab": "bus_0", "name": "Bus"}, {"name": "Main Camera", "components": [)"
        << R"({"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 600},)"
        << R"( {"type": "ChaseCamera", "view": 1, "mirrorViews": ")"
        << (mirrors ? "Interior/Cab/MirrorViews" : "") << R"("}]}]})";
    return dir;
}

void BM_CockpitFrame(benchmark::State& state) {
    const int level = int(state.range(0));
    const bool mirrors = state.range(1) != 0;
    const int warmup = 90, measured = 300;
    std::vector<double> frameMs;
    for (auto _ : state) {
        bw::registerGameComponents();
        auto world =
            std::make_unique<bw::World>(bw::ComponentRegistry::global(), cabAssets(level, mirrors));
        bw::installWorldModules(*world);
        if (auto loaded = world->loadSceneNow("cab"); !loaded) {
            state.SkipWithError(loaded.error().c_str());
            return;
        }
        world->frame(bw::kFixedStep);
        bw::BusVehicle* bus = bw::BusVehicle::active();
        bus->setEngineRunning(true);
        bw::Autopilot::forVehicle(*bus)->drivePath(
            *world->findPath("Levels/Level" + std::to_string(level) + "/Route/Leg1"));
        bw::WindowOptions o;
        o.vsync = false;
        o.audio = false;
        o.maxFps = -1;  // no cap: the level's 60 frames a second would hide the cost
        o.frames = warmup + measured;
        bw::bench::FrameTimer timer(warmup, frameMs);
        int rc = bw::runWindow(*world, o, [&] {
            timer.frameDone();
            return true;
        });
        if (rc != 0) {
            state.SkipWithError("the window did not run (no display? run under xvfb-run)");
            return;
        }
        bw::bench::reportFrameTimes(state, frameMs);
    }
    state.SetLabel(std::string("level ") + std::to_string(level) +
                   (mirrors ? ", mirrors" : ", no mirrors"));
    state.counters["median_ms"] = bw::bench::percentile(frameMs, 0.5);
    state.counters["p99_ms"] = bw::bench::percentile(frameMs, 0.99);
}
BENCHMARK(BM_CockpitFrame)
    ->ArgsProduct({{4, 10}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
