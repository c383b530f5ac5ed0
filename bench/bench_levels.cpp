// The level scene built from the level catalogue: loading it (with the shipped ten and with a
// catalogue of 30), one headless frame of a level with the bus driving, a whole level driven
// by the autopilot, and a level maker's save built again by --watch.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/Game.h"
#include "app/Modules.h"
#include "content/levels/LevelFileWatch.h"
#include "content/levels/LevelsEnableManager.h"
#include "menus/MainMenuManager.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"
#include "shell/LaunchRequest.h"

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

// The shipped catalogue's roots and level 1 built from its file and shown.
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

// A catalogue of `count` entries (the ten shipped files over and over), level 1 played: only
// the played level is read and built, the others are empty roots.
void BM_LoadLevelSceneCatalogue(benchmark::State& state) {
    const int count = int(state.range(0));
    fs::path dir = fs::temp_directory_path() / ("busway-bench-catalogue-" + std::to_string(count));
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "levels");
    std::error_code ec;
    if (!fs::exists(dir / "prefabs"))
        fs::create_directory_symlink(fs::path(BUSWAY_SOURCE_DIR "/assets/prefabs"), dir / "prefabs",
                                     ec);
    std::string entries;
    for (int i = 0; i < count; ++i) {
        std::string name = "level" + std::to_string(i + 1);
        fs::path file = dir / "levels" / (name + ".json");
        if (!fs::exists(file))
            fs::create_symlink(fs::path(BUSWAY_SOURCE_DIR "/assets/levels") /
                                   ("level" + std::to_string(i % 10 + 1) + ".json"),
                               file, ec);
        entries += std::string(i ? ", " : "") + R"({"file": ")" + name + R"("})";
    }
    std::ofstream(dir / "levels" / "catalogue.json") << R"({"levels": [)" << entries << "]}";
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["drive"]})";
    std::ofstream(dir / "scenes" / "drive.json")
        << R"({"objects": [{"name": "Menu", "components": [{"type": "MainMenuManager", "leveslNo": 1}]},
              {"prefab": "level_content", "name": "Levels"}, {"prefab": "bus_0", "name": "Bus"}]})";
    auto world = makeWorld(dir);
    for (auto _ : state) {
        auto loaded = world->loadSceneNow("drive");
        if (!loaded) state.SkipWithError(loaded.error().c_str());
        frame(*world);
    }
    state.counters["levels"] = double(count);
}
BENCHMARK(BM_LoadLevelSceneCatalogue)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

// `--level-file F --watch` on the longest routes (7 is 1401 m, 3 and 10 1340 m): from a save
// (another kerb height each time, so new meshes) to the
// level built again with the bus at its start, one frame drawn headless.
void BM_WatchRebuild(benchmark::State& state) {
    const int level = int(state.range(0));
    fs::path dir = levelAssets(level);
    fs::path file = dir / "watched.json";
    std::ifstream in(fs::path(BUSWAY_SOURCE_DIR "/assets/levels") /
                     ("level" + std::to_string(level) + ".json"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(file) << text;
    bw::launchRequest() = bw::LaunchRequest{};
    bw::launchRequest().levelFile = file;
    bw::launchRequest().levelFileAs = level;
    bw::launchRequest().watch = true;
    auto world = makeWorld(dir);
    if (auto loaded = world->loadSceneNow("drive"); !loaded) {
        state.SkipWithError(loaded.error().c_str());
        return;
    }
    frame(*world);
    frame(*world);
    auto* watch = world->findPath("Levels")->getComponent<bw::LevelFileWatch>();
    int n = 0;
    const std::string key = "\"pavement\": ";
    for (auto _ : state) {
        // A kerb of its own for every save: a mesh key never seen, so the meshes are built
        // anew, not taken from the cache of an earlier save.
        std::string edited = text;
        size_t at = edited.find(key);
        if (at != std::string::npos)
            edited.insert(at, "\"kerb\": " + std::to_string(0.1 + 0.0001 * ++n) + ", ");
        std::ofstream(file) << edited;
        if (!watch || !watch->check()) state.SkipWithError("the save was not built again");
        frame(*world);
    }
    bw::launchRequest() = bw::LaunchRequest{};
}
BENCHMARK(BM_WatchRebuild)->Arg(3)->Arg(7)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
