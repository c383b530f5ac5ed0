// The level scene with all ten levels built from their files: loading it, one headless frame
// of a level with the bus driving, and a whole level driven by the autopilot.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/Game.h"
#include "app/Modules.h"
#include "menus/MainMenuManager.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"

namespace {

namespace fs = std::filesystem;

// The game's prefabs and level files, and a scene of the level content with one bus.
fs::path levelAssets(int level) {
    fs::path dir = fs::temp_directory_path() / "busway-bench-levels";
    fs::create_directories(dir / "scenes");
    for (const char* sub : {"prefabs", "levels"}) {
        std::error_code ec;
        if (!fs::exists(dir / sub))
            fs::create_directory_symlink(fs::path(BUSWAY_SOURCE_DIR "/assets") / sub, dir / sub,
                                         ec);
    }
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["drive"]})";
    std::ofstream(dir / "scenes" / "drive.json")
        << R"({"objects": [{"name": "Menu", "components": [{"type": "MainMenuManager", "leveslNo": )"
        << level
        << R"(}]}, {"prefab": "level_content", "name": "Levels"}, {"prefab": "bus_0", "name": "Bus"}]})";
    return dir;
}

std::unique_ptr<bw::World> makeWorld(const fs::path& assets) {
    bw::registerGameComponents();
    auto world = std::make_unique<bw::World>(bw::ComponentRegistry::global(), assets);
    bw::installWorldModules(*world);
    return world;
}

void frame(bw::World& w) {
    bw::Input::beginFrame(1.0 / 60);
    w.frame(bw::kFixedStep);
}

// Reading the ten level files, building their content and showing level 1.
void BM_LoadLevelSceneAllTen(benchmark::State& state) {
    auto assets = levelAssets(1);
    auto world = makeWorld(assets);
    for (auto _ : state) {
        auto loaded = world->loadSceneNow("drive");
        if (!loaded) state.SkipWithError(loaded.error().c_str());
        frame(*world);
    }
    state.counters["components"] = double(world->componentCount());
}
BENCHMARK(BM_LoadLevelSceneAllTen)->Unit(benchmark::kMillisecond);

// One frame of the heaviest levels with the bus under way.
void BM_LevelFrameDriving(benchmark::State& state) {
    int level = int(state.range(0));
    auto world = makeWorld(levelAssets(level));
    if (auto loaded = world->loadSceneNow("drive"); !loaded) {
        state.SkipWithError(loaded.error().c_str());
        return;
    }
    frame(*world);
    bw::BusVehicle* bus = bw::BusVehicle::active();
    bus->setEngineRunning(true);
    auto* pilot = bw::Autopilot::forVehicle(*bus);
    pilot->drivePath(*world->findPath("Levels/Level" + std::to_string(level) + "/Route/Leg1"));
    for (int i = 0; i < 120; ++i)
        frame(*world);
    for (auto _ : state)
        frame(*world);
}
BENCHMARK(BM_LevelFrameDriving)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);

// A level's every leg driven headless; the counter is game seconds per wall second.
void BM_LevelDrivenByAutopilot(benchmark::State& state) {
    int level = int(state.range(0));
    auto world = makeWorld(levelAssets(level));
    double gameSeconds = 0;
    for (auto _ : state) {
        if (auto loaded = world->loadSceneNow("drive"); !loaded) {
            state.SkipWithError(loaded.error().c_str());
            return;
        }
        frame(*world);
        bw::BusVehicle* bus = bw::BusVehicle::active();
        bus->setEngineRunning(true);
        auto* pilot = bw::Autopilot::forVehicle(*bus);
        bw::Object* route = world->findPath("Levels/Level" + std::to_string(level) + "/Route");
        for (size_t k = 0; k < route->childCount(); ++k) {
            pilot->drivePath(*route->child(k));
            for (int i = 0; i < 60 * 240 && !pilot->arrived(); ++i, gameSeconds += 1.0 / 60)
                frame(*world);
        }
    }
    state.counters["speedup"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelDrivenByAutopilot)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
