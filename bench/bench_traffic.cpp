// The traffic's costs, headless, on one core: a step of level 4's street with 100 cars (and
// 60 people) alone, and a whole level frame (bus, physics, the cars' objects and colliders)
// with those 100 cars against the same frame with the traffic off. The target: 100 cars in a
// level at 60 frames a second, so a frame well under 16.7 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/Game.h"
#include "app/Modules.h"
#include "content/levels/LevelFile.h"
#include "content/traffic/TrafficController.h"
#include "content/traffic/TrafficDensity.h"
#include "content/traffic/TrafficSim.h"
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

namespace {

using namespace bw;

// Level 4's rule, made dense and wide enough for a hundred cars round the bus.
levels::TrafficRule hundredCars(levels::TrafficRule rule) {
    rule.cars = 100;
    rule.pedestrians = 40;
    rule.spawn = 820;
    return rule;
}

void BM_TrafficStep100Cars(benchmark::State& state) {
    setLogToStderr(false);
    auto spec = levels::readLevelFile(BUSWAY_SOURCE_DIR "/assets/levels/level4.json",
                                      BUSWAY_SOURCE_DIR "/assets/prefabs");
    if (!spec) return state.SkipWithError(spec.error().c_str());
    traffic::LaneGraph graph = traffic::LaneGraph::build(*spec);
    traffic::TrafficSim sim(graph, hundredCars(spec->traffic), 1, 100, 60);
    traffic::BusState bus;
    bus.present = true;
    float at = 400;
    for (int i = 0; i < 600; ++i)
        sim.step(bus);
    for (auto _ : state) {
        at = at > 900 ? 400 : at + 8.0f / 60;
        bus.position = spec->route.at(at).offset(spec->road.lane);
        bus.forward = spec->route.at(at).forward();
        bus.speed = 8;
        sim.step(bus);
    }
    state.counters["cars"] = double(sim.cars().size());
    state.counters["people"] = double(sim.walkers().size());
}
BENCHMARK(BM_TrafficStep100Cars)->Unit(benchmark::kMicrosecond);

// Level 4 with the bus driving its first leg; range(0): 1 with 100 cars, 0 with none.
void BM_Level4Frame(benchmark::State& state) {
    setLogToStderr(false);
    registerGameComponents();
    PlayerScript::Instance.reset();
    MainMenuManager::Instance.reset();
    BusSelection::instance.reset();
    TrafficController::Instance.reset();
    setTrafficDensityOverride(state.range(0) ? TrafficDensity::Normal : TrafficDensity::Off);
    launchRequest() = LaunchRequest{4, 0};
    setStore(Store::inMemory());
    auto world = std::make_unique<World>(ComponentRegistry::global(), BUSWAY_SOURCE_DIR "/assets");
    installWorldModules(*world);
    if (!world->loadSceneNow("level").ok()) return state.SkipWithError("level 4 did not load");
    for (int i = 0; i < 30; ++i)
        world->frame(kFixedStep);
    auto traffic = TrafficController::Instance;
    if (!traffic) return state.SkipWithError("no traffic controller");
    if (state.range(0)) {
        traffic->maxCars = 100;
        auto spec = levels::readLevelFile(BUSWAY_SOURCE_DIR "/assets/levels/level4.json",
                                          BUSWAY_SOURCE_DIR "/assets/prefabs");
        if (!spec || !traffic->restart(hundredCars(spec->traffic), 1))
            return state.SkipWithError("no level to restart the traffic on");
    }
    BusVehicle* bus = BusVehicle::active();
    Object* leg = world->findPath("Levels/Level4/Route/Leg1");
    if (!bus || !leg) return state.SkipWithError("no bus or route");
    bus->setEngineRunning(true);
    const Vec3 startPos = bus->transform().position();
    const Quat startRot = bus->transform().rotation();
    Autopilot* pilot = Autopilot::forVehicle(*bus);
    pilot->drivePath(*leg);
    for (int i = 0; i < 300; ++i)
        world->frame(kFixedStep);
    for (auto _ : state) {
        world->frame(kFixedStep);
        if (!pilot->driving()) {
            state.PauseTiming();
            bus->resetTo(startPos, startRot);
            pilot->drivePath(*leg);
            state.ResumeTiming();
        }
    }
    if (auto* sim = traffic->sim()) {
        state.counters["cars"] = double(sim->cars().size());
        state.counters["people"] = double(sim->walkers().size());
    }
    setTrafficDensityOverride(std::nullopt);
}
BENCHMARK(BM_Level4Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
