// Frame times of the real game while the bus drives, side by side in one run: the test-drive
// town, level 1, and level 10 (the heaviest level to draw, a point light at every lamp) in the
// rain and thunderstorm.
// Each case starts the busway program afresh in a 1280x720 window with --frame-log and a
// script of bench/scripts (intro skipped, engine on, the autopilot driving the first leg),
// with the frame cap off, and reads back the frames after the script's "driving" mark: median,
// 95th and 99th percentile of the whole present-to-present interval, the time from process
// start to its first frame shown, and its peak memory. Run it on two cores:
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench/bench_frames
// Targets on two cores: median < 8 ms, p99 < 16.7 ms, first frame < 125 ms, peak < 120 MB.
// BUSWAY_BENCH_SECONDS sets how long each case runs (default 25 s, intro included);
// BUSWAY_BENCH_SETTINGS adds lines to the settings file (say "[render]\nscale = 1").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Case {
    const char* label;
    std::vector<std::string> args;
    const char* script;
};

const Case kCases[] = {
    {"test-drive", {"--scene", "test-drive"}, "drive-test-drive.txt"},
    {"level1", {"--scene", "level", "--level", "1"}, "drive-level1.txt"},
    {"level10-rain", {"--scene", "level", "--level", "10"}, "drive-level10-rain.txt"},
};

fs::path g_busway;

struct Run {
    std::vector<double> frameMs;
    double firstFrameMs = -1;
    double peakMb = 0;
    int status = -1;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t rank = std::clamp<size_t>(size_t(std::ceil(p * double(v.size()))), 1, v.size());
    return v[rank - 1];
}

// Watches the frame log for its "# first frame shown" line while the child starts.
double waitFirstFrame(const fs::path& log, pid_t pid, Clock::time_point start) {
    for (int i = 0; i < 20000; ++i) {
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("# first frame shown", 0) == 0)
                return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return -1;  // gone before a frame
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return -1;
}

Run runCase(const Case& c) {
    Run r;
    fs::path dir = fs::temp_directory_path() / ("busway-bench-frames-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const char* extra = std::getenv("BUSWAY_BENCH_SETTINGS");
    std::ofstream(dir / "settings.toml")
        << "[ads]\nconsent = \"not-required\"\n[window]\nmax_fps = -1\n"
        << (extra ? extra : "") << "\n";
    const char* secondsEnv = std::getenv("BUSWAY_BENCH_SECONDS");
    std::string seconds = secondsEnv ? secondsEnv : "25";
    fs::path log = dir / "frames.log";
    std::vector<std::string> args = {g_busway.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    for (std::string a :
         {std::string("--data-dir"), (dir / "data").string(), std::string("--config"),
          (dir / "settings.toml").string(), std::string("--script"),
          std::string(BUSWAY_SOURCE_DIR "/bench/scripts/") + c.script, std::string("--frame-log"),
          log.string(), std::string("--seconds"), seconds})
        args.push_back(a);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string out = (dir / "output.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return r;
    posix_spawn_file_actions_destroy(&actions);
    r.firstFrameMs = waitFirstFrame(log, pid, start);
    struct rusage usage {};
    wait4(pid, &r.status, 0, &usage);
    r.peakMb = double(usage.ru_maxrss) / 1024.0;
    std::ifstream in(log);
    std::string line;
    bool taking = false;
    while (std::getline(in, line)) {
        if (line == "# mark driving") taking = true;
        if (!taking || line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double frame = 0, real = 0, interval = 0;
        if (fields >> frame >> real >> interval) r.frameMs.push_back(interval);
    }
    if (r.frameMs.size() > 30) r.frameMs.erase(r.frameMs.begin(), r.frameMs.begin() + 30);
    if (!std::getenv("BUSWAY_BENCH_KEEP")) fs::remove_all(dir);
    return r;
}

void BM_DrivingFrames(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    Run r;
    for (auto _ : state) {
        r = runCase(c);
        if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0 || r.frameMs.size() < 60) {
            state.SkipWithError(
                "the game did not drive (no display? run under xvfb-run; set "
                "BUSWAY_BENCH_KEEP=1 to keep its output)");
            return;
        }
        state.SetIterationTime(percentile(r.frameMs, 0.5) / 1000.0);
    }
    state.SetLabel(c.label);
    state.counters["frames"] = double(r.frameMs.size());
    state.counters["median_ms"] = percentile(r.frameMs, 0.5);
    state.counters["p95_ms"] = percentile(r.frameMs, 0.95);
    state.counters["p99_ms"] = percentile(r.frameMs, 0.99);
    state.counters["first_frame_ms"] = r.firstFrameMs;
    state.counters["peak_MB"] = r.peakMb;
}
BENCHMARK(BM_DrivingFrames)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    g_busway = fs::canonical("/proc/self/exe").parent_path().parent_path() / "busway";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
