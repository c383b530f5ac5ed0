// The traffic's cost in the window (1280x720): the frame time of the chase view while the
// autopilot drives the first leg of the busiest level (level 4, City Blocks) in bus 0, with
// the traffic off, at the level's own density and busy; the traffic must not make the view
// slower by more than a fifth. The runs alternate (off, normal, busy, off, ...) so that a
// shared machine's load falls on all of them alike. Run on two cores under the software
// rasterizer:
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_traffic_frames
#include <benchmark/benchmark.h>

#include "FrameStats.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Modules.h"
#include "content/traffic/TrafficDensity.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"
#include "platform/window/Window.h"

namespace {

namespace fs = std::filesystem;
constexpr int kLevel = 4;

// The game's prefabs and level files, and a scene of one level with its traffic, bus 0 and
// the chase camera.
fs::path streetAssets() {
    fs::path dir = fs::temp_directory_path() / "busway-bench-traffic-frames";
    fs::create_directories(dir / "scenes");
    for (const char* sub : {"prefabs", "levels"}) {
        std::error_code ec;
        // A link left by another checkout leads to its assets (or nowhere): made anew.
        const fs::path ours = fs::path(BUSWAY_SOURCE_DIR "/assets") / sub;
        if (fs::is_symlink(fs::symlink_status(dir / sub)) && fs::read_symlink(dir / sub) != ours)
            fs::remove(dir / sub, ec);
        if (!fs::exists(dir / sub)) fs::create_directory_symlink(ours, dir / sub, ec);
    }
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["street"]})";
    std::ofstream(dir / "scenes" / "street.json")
        << R"({"objects": [{"name": "Menu", "components": [{"type": "MainMenuManager", "leveslNo": )"
        << kLevel << R"(}]}, {"prefab": "level_content", "name": "Levels"},)"
        << R"( {"prefab": "level_traffic", "name": "Traffic"},)"
        << R"( {"prefab": "bus_0", "name": "Bus"}, {"name": "Main Camera", "components": [)"
        << R"({"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 600},)"
        << R"( {"type": "ChaseCamera"}]}]})";
    return dir;
}

const bw::TrafficDensity kDensities[] = {bw::TrafficDensity::Off, bw::TrafficDensity::Normal,
                                         bw::TrafficDensity::Busy};

void BM_TrafficFrame(benchmark::State& state) {
    const bw::TrafficDensity density = kDensities[state.range(0)];
    const int warmup = 90, measured = 400;
    std::vector<double> frameMs;
    for (auto _ : state) {
        bw::registerGameComponents();
        bw::setTrafficDensityOverride(density);
        auto world = std::make_unique<bw::World>(bw::ComponentRegistry::global(), streetAssets());
        bw::installWorldModules(*world);
        if (auto loaded = world->loadSceneNow("street"); !loaded) {
            state.SkipWithError(loaded.error().c_str());
            return;
        }
        world->frame(bw::kFixedStep);
        bw::BusVehicle* bus = bw::BusVehicle::active();
        bus->setEngineRunning(true);
        bw::Autopilot::forVehicle(*bus)->drivePath(
            *world->findPath("Levels/Level" + std::to_string(kLevel) + "/Route/Leg1"));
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
        bw::setTrafficDensityOverride(std::nullopt);
        if (rc != 0) {
            state.SkipWithError("the window did not run (no display? run under xvfb-run)");
            return;
        }
        bw::bench::reportFrameTimes(state, frameMs);
    }
    state.SetLabel(std::string("level 4, traffic ") + bw::trafficDensityName(density));
    state.counters["median_ms"] = bw::bench::percentile(frameMs, 0.5);
    state.counters["p99_ms"] = bw::bench::percentile(frameMs, 0.99);
}
BENCHMARK(BM_TrafficFrame)
    ->ArgsProduct({{0, 1, 2, 0, 1, 2, 0, 1, 2}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
