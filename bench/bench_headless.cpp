// The headless test-drive lap: the assembled game (every module, the start-up scene's
// long-lived objects, then the test-drive scene), the autopilot driving the loop, frame by frame
// as the headless runner plays it (the input step, then the world's frame), and how many times
// faster than real time it runs, by the wall clock and by the thread's CPU time (target: 790
// times or more on one core, what it ran before the interface's keyboard and gamepad navigation
// built its frame on every frame):
//   taskset -c 0 build/release/bench/bench_headless
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/Modules.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleHooks.h"
#include "platform/core/World.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"

namespace {

using namespace bw;
namespace fs = std::filesystem;

// This thread's CPU time: on a shared machine the wall clock also counts the time others had
// the core, so the multiple is given both ways.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::unique_ptr<Game> startGame(const fs::path& dataDir, std::string& error) {
    std::vector<std::string> args = {"busway",     "--headless",
                                     "--scene",    "test-drive",
                                     "--data-dir", dataDir.string(),
                                     "--config",   (dataDir / "settings.toml").string(),
                                     "--assets",   BUSWAY_SOURCE_DIR "/assets"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    auto cl = parseCommandLine(int(argv.size()), argv.data());
    if (!cl) {
        error = cl.error();
        return nullptr;
    }
    registerGameComponents();
    auto created = Game::create(*cl);
    if (!created) {
        error = created.error();
        return nullptr;
    }
    std::unique_ptr<Game> game = std::move(created).value();
    if (auto started = game->start(cl->scene); !started) {
        error = started.error();
        return nullptr;
    }
    return game;
}

void BM_HeadlessTestDriveLap(benchmark::State& state) {
    setLogToStderr(false);
    setDebugLogToStderr(false);
    const auto& inputSteps = linkedModules().headlessInput;
    const Ticks dt = kFixedStep;
    const double dtSeconds = ticksToSeconds(dt);
    double simulated = 0, wall = 0, cpu = 0;
    long frames = 0;
    for (auto _ : state) {
        fs::path dir =
            fs::temp_directory_path() / ("busway-bench-headless-" + std::to_string(getpid()));
        fs::remove_all(dir);
        std::string error;
        {
            std::unique_ptr<Game> game = startGame(dir, error);
            if (!game) {
                state.SkipWithError(error.c_str());
                fs::remove_all(dir);
                return;
            }
            World& w = game->world();
            auto frame = [&] {
                for (const auto& step : inputSteps)
                    step(w, dtSeconds);
                w.frame(dt);
            };
            for (int i = 0; i < 60; ++i)
                frame();  // settle, as the lap script's first second does
            BusVehicle* bus = BusVehicle::active();
            Object* loop = w.findPath("LoopPath");
            if (!bus || !loop) {
                state.SkipWithError("the test-drive scene has no active bus or no LoopPath");
                fs::remove_all(dir);
                return;
            }
            Autopilot* pilot = Autopilot::forVehicle(*bus);
            pilot->drivePath(*loop);
            Ticks t0 = w.clock().scaledNow;
            auto start = std::chrono::steady_clock::now();
            double cpuStart = cpuSeconds();
            long n = 0;
            for (; n < 200 * 60 && !pilot->arrived(); ++n)
                frame();
            double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);  // the lap only, not the start-up
            wall += seconds;
            cpu += cpuSeconds() - cpuStart;
            frames += n;
            simulated += ticksToSeconds(w.clock().scaledNow - t0);
            if (!pilot->arrived()) state.SkipWithError("the lap did not finish in 200 s");
            (void)game->shutdown();
        }
        fs::remove_all(dir);
    }
    state.counters["simulated_s"] = simulated / double(state.iterations());
    state.counters["frame_us"] = frames > 0 ? wall * 1e6 / double(frames) : 0;
    state.counters["x_realtime"] = wall > 0 ? simulated / wall : 0;
    state.counters["x_realtime_cpu"] = cpu > 0 ? simulated / cpu : 0;
}
BENCHMARK(BM_HeadlessTestDriveLap)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
