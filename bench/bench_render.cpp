// Frame time of the reference scene (assets/scenes/render-trial.json: a ground, 300 boxes, a
// shadowed sun, a canvas of about 40 widgets with text) in a 1280x720 window, time from process
// start to the first frame on screen, and peak memory. Needs a display: run it under
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" ./bench_render
// Targets on two cores: median frame < 6 ms, 95th percentile < 12 ms, first frame < 150 ms,
// peak memory < 120 MB. The first-frame and memory figures come from child processes of this
// one, so that they count a whole fresh start.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include "FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/AudioModule.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/input/InputModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiModule.h"
#include "platform/window/Window.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
const char* g_self = nullptr;

void registerAll(bw::ComponentRegistry& r) {
    bw::registerCoreComponents(r);
    bw::registerRenderComponents(r);
    bw::registerUiComponents(r);
    bw::registerInputComponents(r);
    bw::registerAudioComponents(r);
}

// Runs the reference scene for `frames` frames; calls onFrame after each.
int runTrial(int frames, const std::function<void()>& onFrame) {
    bw::ComponentRegistry registry;
    registerAll(registry);
    bw::World world(registry, std::string(BUSWAY_SOURCE_DIR) + "/assets");
    if (auto loaded = world.loadSceneNow("render-trial"); !loaded) {
        std::fprintf(stderr, "%s\n", loaded.error().c_str());
        return 2;
    }
    bw::WindowOptions o;
    o.vsync = false;
    o.audio = false;
    o.frames = frames;
    return bw::runWindow(world, o, [&] {
        onFrame();
        return true;
    });
}

struct Child {
    double firstLineMs = -1;  // when the child printed its first line
    double peakMb = 0;
    int status = -1;
};

// Starts this program again with `mode`; times its first line on stdout and reads its peak RSS.
Child spawnChild(const char* mode, const char* arg) {
    Child c;
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    char* argv[] = {const_cast<char*>(g_self), const_cast<char*>(mode), const_cast<char*>(arg),
                    nullptr};
    auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, g_self, &actions, nullptr, argv, environ) != 0) return c;
    close(pipeFd[1]);
    char ch;
    if (read(pipeFd[0], &ch, 1) == 1) {
        c.firstLineMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    while (read(pipeFd[0], &ch, 1) == 1) {
    }
    close(pipeFd[0]);
    struct rusage usage {};
    wait4(pid, &c.status, 0, &usage);
    c.peakMb = double(usage.ru_maxrss) / 1024.0;
    posix_spawn_file_actions_destroy(&actions);
    return c;
}

void BM_RenderTrialFrame(benchmark::State& state) {
    const int warmup = 30, measured = int(state.range(0));
    std::vector<double> frameMs;
    for (auto _ : state) {
        frameMs.clear();
        bw::bench::FrameTimer timer(warmup, frameMs);
        int rc = runTrial(warmup + measured, [&] { timer.frameDone(); });
        if (rc != 0) {
            state.SkipWithError("the window did not run (no display? run under xvfb-run)");
            return;
        }
        bw::bench::reportFrameTimes(state, frameMs);
    }
    bw::bench::reportFramePercentiles(state, frameMs);
}
BENCHMARK(BM_RenderTrialFrame)
    ->Arg(300)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame(benchmark::State& state) {
    std::vector<double> ms;
    double peak = 0;
    for (auto _ : state) {
        Child c = spawnChild("--first-frame", "");
        if (c.firstLineMs < 0 || !WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0) {
            state.SkipWithError("the child did not show a frame");
            return;
        }
        ms.push_back(c.firstLineMs);
        peak = std::max(peak, c.peakMb);
        state.SetIterationTime(c.firstLineMs / 1000.0);
    }
    state.counters["median_ms"] = bw::bench::percentile(ms, 0.5);
    state.counters["max_ms"] = bw::bench::percentile(ms, 1.0);
    state.counters["peak_rss_mb"] = peak;
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// Peak memory of a whole run: start, 600 frames of the reference scene, shut down.
void BM_PeakMemory(benchmark::State& state) {
    Child c;
    for (auto _ : state) {
        c = spawnChild("--frames", "600");
        if (!WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0) {
            state.SkipWithError("the child did not run");
            return;
        }
        state.SetIterationTime(1);
    }
    state.counters["peak_rss_mb"] = c.peakMb;
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    g_self = argv[0];
    if (argc >= 2 && std::strcmp(argv[1], "--first-frame") == 0) {
        bw::setLogToStderr(false);
        bool told = false;
        return runTrial(1, [&] {
            if (!told) std::fputs("first frame\n", stdout), std::fflush(stdout), told = true;
        });
    }
    if (argc >= 3 && std::strcmp(argv[1], "--frames") == 0) {
        bw::setLogToStderr(false);
        std::fputs("started\n", stdout);
        std::fflush(stdout);
        return runTrial(std::atoi(argv[2]), [] {});
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
