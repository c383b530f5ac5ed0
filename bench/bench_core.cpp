// The headless frame with many objects and waiting routines, and loading a big scene file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Widgets.h"
#include "platform/core/World.h"

namespace {

// A component with one cheap float addition per update, so a frame over many of them mostly
// measures what the world spends on calling them.
class Spinner : public bw::Component {
  public:
    float angle = 0;
    void update() override { angle += bw::Time::deltaTime(); }
    // Each wait is 1000 s and the loop never ends, so a started routine stays pending instead of
    // finishing during the run.
    bw::Routine Wait() {
        for (;;)
            co_await bw::WaitForSeconds(1000);
    }
};

// The directory name is fixed and existing directories are accepted, so both benchmarks and
// repeated runs share one tree.
std::filesystem::path tempAssets() {
    auto dir = std::filesystem::temp_directory_path() / "busway-bench-assets";
    std::filesystem::create_directories(dir / "scenes");
    return dir;
}

void BM_HeadlessFrame(benchmark::State& state) {
    bw::ComponentRegistry registry;
    bw::registerCoreComponents(registry);
    bw::World world(registry, tempAssets());
    for (int i = 0; i < 10000; ++i) {
        auto* s = world.createObject("o" + std::to_string(i))->addComponent<Spinner>();
        // Only objects 0 to 999 start a routine: a frame has 10000 updates but 1000 waiting
        // routines.
        if (i < 1000) s->startRoutine(s->Wait());
    }
    // One untimed frame first, which keeps first-frame work out of the measured loop.
    world.frame(bw::kFixedStep);
    for (auto _ : state)
        world.frame(bw::kFixedStep);
    state.counters["objects"] = 10000;
    state.counters["routines"] = double(world.liveRoutineCount());
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_LoadSceneFile(benchmark::State& state) {
    auto dir = tempAssets();
    {
        // The inner block closes the stream, so the whole file is written out before loadSceneNow
        // reads it.
        std::ofstream out(dir / "scenes" / "big.json");
        out << "{\"objects\": [";
        for (int i = 0; i < 1000; ++i) {
            out << (i ? "," : "") << "{\"name\": \"Group " << i << "\", \"position\": [" << i
                << ", 0, 0], \"components\": [{\"type\": \"RectTransform\"}], \"children\": [";
            for (int k = 0; k < 4; ++k) {
                out << (k ? "," : "") << "{\"name\": \"Item " << k
                    << "\", \"components\": [{\"type\": \"Image\", \"color\": \"#ff8800\", "
                       "\"fillAmount\": 0.5}, "
                       "{\"type\": \"Text\", \"text\": \"label\"}]}";
            }
            out << "]}";
        }
        out << "]}";
    }
    bw::ComponentRegistry registry;
    bw::registerCoreComponents(registry);
    bw::World world(registry, dir);
    for (auto _ : state) {
        auto loaded = world.loadSceneNow("big");
        if (!loaded) state.SkipWithError(loaded.error().c_str());
    }
    // 1000 groups plus 4 items in each: 1000 * (1 + 4) = 5000.
    state.counters["objects"] = 5000;
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
