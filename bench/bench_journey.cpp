// The whole game played headless by its journey script (assets/scripts/journey.txt): the
// first start, the menus and levels 1 to 10, in a fresh data directory each time. It runs
// the busway program beside this one, so the figure is the wall time a tester waits,
// start-up and shutdown included. Target: under 60 s on one core (taskset -c 0).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path buswayProgram() {
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "busway";
}

void BM_JourneyHeadless(benchmark::State& state) {
    const fs::path program = buswayProgram();
    const std::string script = BUSWAY_SOURCE_DIR "/assets/scripts/journey.txt";
    for (auto _ : state) {
        std::string dir = (fs::temp_directory_path() / "busway-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            state.SkipWithError("cannot make a data directory");
            return;
        }
        std::string cmd = "SDL_AUDIODRIVER=dummy '" + program.string() +
                          "' --headless --data-dir '" + dir + "' --script '" + script + "' > '" +
                          dir + "/run.txt' 2>&1";
        int status = std::system(cmd.c_str());
        bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::error_code ec;
        if (!ok) {
            state.SkipWithError(("the journey failed; see " + dir + "/run.txt").c_str());
            return;
        }
        fs::remove_all(dir, ec);
    }
    state.counters["levels"] = 10;
}
BENCHMARK(BM_JourneyHeadless)->Iterations(3)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
