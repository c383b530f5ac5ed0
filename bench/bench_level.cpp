// The level scene's costs, headless, with every game component: one frame of level 1 with
// the bus driving along its route (target: under 1 ms), and level 1 completed by the
// autopilot and the door button (target: 500 times faster than real time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/Game.h"
#include "app/Modules.h"
#include "level/DoorController.h"
#include "level/GameManager.h"
#include "level/PlayerScript.h"
#include "menus/BusSelection.h"
#include "menus/MainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"
#include "shell/LaunchRequest.h"
#include "shell/PrefKeys.h"

namespace {

using namespace bw;

// A freshly loaded level scene with its own world and an empty store. Callers must check ok before
// anything else, since autopilot() and the benchmarks dereference PlayerScript::Instance without a
// test.
struct Level {
    explicit Level(int level) {
        setLogToStderr(false);
        registerGameComponents();
        // These handles are static and outlive a Level, so they are cleared before the next world
        // is built.
        GameManager::Instance.reset();
        PlayerScript::Instance.reset();
        MainMenuManager::Instance.reset();
        BusSelection::instance.reset();
        // The request and the store are global too, and both are set before the scene loads, so
        // nothing from an earlier run carries over.
        launchRequest() = LaunchRequest{level, 0};
        setStore(Store::inMemory());
        world = std::make_unique<World>(ComponentRegistry::global(), BUSWAY_SOURCE_DIR "/assets");
        installWorldModules(*world);
        ok = world->loadSceneNow("level").ok();
        // Thirty frames, half a second at 1/60 s each, let the scene settle; a failed load skips
        // them.
        for (int i = 0; ok && i < 30; ++i)
            world->frame(kFixedStep);
        // A loaded scene is not enough: the player and the first leg must also be found.
        ok = ok && PlayerScript::Instance && world->findPath(legPath(1));
    }
    // The path names Level1 whatever number the constructor was given; legPath(2) is
    // "Levels/Level1/Route/Leg2".
    static std::string legPath(int leg) { return "Levels/Level1/Route/Leg" + std::to_string(leg); }
    // Reuses the bus's autopilot if it has one, so repeated calls do not add a second.
    Autopilot& autopilot() {
        Object* bus = PlayerScript::Instance->gameObject();
        auto* a = bus->getComponent<Autopilot>();
        return a ? *a : *bus->addComponent<Autopilot>();
    }
    std::unique_ptr<World> world;
    bool ok = false;
};

void BM_LevelFrameDriving(benchmark::State& state) {
    Level level(1);
    if (!level.ok) return state.SkipWithError("level 1 did not load");
    Object* leg = level.world->findPath(Level::legPath(1));
    // The first leg short of its stop, so every measured frame is a driving one.
    std::vector<Vec3> points;
    // Leaves out the last three points: of 10 children, 0 to 6 are taken. Adding to i rather than
    // subtracting from the count avoids unsigned wrap-around on a leg with fewer than three.
    for (size_t i = 0; i + 3 < leg->childCount(); ++i)
        points.push_back(leg->child(i)->transform().position());
    BusVehicle& bus = *PlayerScript::Instance->getComponent<BusVehicle>();
    // The pose is saved before the drive begins, so each later lap can start from the same place.
    const Vec3 startPos = bus.transform().position();
    const Quat startRot = bus.transform().rotation();
    Autopilot& pilot = level.autopilot();
    pilot.drivePath(points);
    for (auto _ : state) {
        level.world->frame(kFixedStep);
        // At the end of the points the bus is put back and given the path again with the clock
        // paused, so neither idle frames nor the reset enter the figure.
        if (!pilot.driving()) {
            state.PauseTiming();
            bus.resetTo(startPos, startRot);
            pilot.drivePath(points);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LevelFrameDriving)->Unit(benchmark::kMicrosecond);

// Frames until done() or a minute of game time; false at the time-out.
template <class Done>
bool runUntil(World& w, Done done, double& gameSeconds) {
    // At most 60 * 240 = 14400 frames, which is 240 s of game time at 1/60 s each. The time is
    // added to gameSeconds, so successive waits accumulate in one total.
    for (int i = 0; i < 60 * 240; ++i) {
        if (done()) return true;
        w.frame(kFixedStep);
        gameSeconds += 1.0 / 60.0;
    }
    // Checked once more, because the last frame may have met the condition.
    return done();
}

// Plays the level leg by leg: drive, wait for the stop, work the door, wait for the main camera,
// then go on. Once one wait times out, done stays false and the && chains skip the later waits, so
// a stuck run costs one time-out, not several.
void BM_LevelCompletedByAutopilot(benchmark::State& state) {
    double game = 0, real = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Level level(1);
        if (!level.ok) return state.SkipWithError("level 1 did not load");
        Autopilot& pilot = level.autopilot();
        World& w = *level.world;
        state.ResumeTiming();
        // Taken after the setup, so real covers the drive alone.
        auto t0 = std::chrono::steady_clock::now();
        double seconds = 0;
        bool done = true;
        for (int leg = 1; done; ++leg) {
            Object* path = w.findPath(Level::legPath(leg));
            if (!path) break;
            pilot.drivePath(*path);
            done = runUntil(
                w, [&] { return !pilot.driving(); }, seconds);
            if (!w.findPath(Level::legPath(leg + 1))) break;  // the final stop
            // The stop is followed through the stored Check value: 1 must be seen before the door
            // call, and 0 after it.
            done = done && runUntil(
                               w, [&] { return store().getInt(PrefKeys::Check) == 1; }, seconds);
            DoorController::Instance->TabToOpenDoor();
            done = done && runUntil(
                               w, [&] { return store().getInt(PrefKeys::Check) == 0; }, seconds);
            // The camera is looked up anew each frame, and a missing one counts as not ready yet.
            done = done && runUntil(
                               w,
                               [&] {
                                   Object* cam = w.findPath("Main Camera");
                                   return cam && cam->activeInHierarchy();
                               },
                               seconds);
        }
        done = done && runUntil(
                           w, [&] { return GameManager::Instance->finished(); }, seconds);
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += seconds;
        if (!done) return state.SkipWithError("level 1 was not completed");
    }
    state.counters["game_s"] = game / double(state.iterations());
    // A ratio of totals over the iterations: 300 game seconds in 0.5 s of wall time gives 600.
    state.counters["x_real_time"] = real > 0 ? game / real : 0;
}
BENCHMARK(BM_LevelCompletedByAutopilot)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
