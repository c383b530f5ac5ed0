// One fixed physics step with a bus driving among 500 static colliders and 50 trigger zones
// (target: median under 50 us). The whole headless lap of the test-drive scene, with every
// module of the game, is bench_headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Anim.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/BusVehicle.h"
#include "platform/vehicle/Vehicle.h"

namespace {

using namespace bw;

// Headless runs draw nothing: the renderer's classes load as inert stand-ins, so the figures
// are the simulation's own.
class Inert : public Component {};

void registerClasses(ComponentRegistry& r) {
    registerCoreComponents(r);
    registerPhysicsComponents(r);
    registerAnimComponents(r);
    registerVehicleComponents(r);
    const std::vector<std::pair<const char*, std::vector<const char*>>> render = {
        {"MeshRenderer", {"mesh", "materials", "castShadows", "receiveShadows"}},
        {"Camera",
         {"fieldOfView", "nearClipPlane", "farClipPlane", "depth", "clearFlags", "backgroundColor",
          "orthographic", "orthographicSize"}},
        {"Light", {"color", "intensity", "range", "spotAngle", "shadows", "shadowStrength"}},
    };
    for (const auto& [name, fields] : render) {
        ClassInfo& info = r.add<Inert>(name);
        for (const char* f : fields) {
            info.fields.push_back(
                {f, [](Component&, const nlohmann::json&, LoadContext&) -> Status { return {}; },
                 [](const Component&, Component&, const CloneMap&) {}});
        }
    }
}

struct Sim {
    Sim() {
        setLogToStderr(false);
        registerClasses(registry);
        world = std::make_unique<World>(registry, BUSWAY_SOURCE_DIR "/assets");
        installPhysics(*world);
    }
    ComponentRegistry registry;
    std::unique_ptr<World> world;
};

// A bus circling at about 8 m/s on a plain, between 500 boxes (kerbs, posts, walls) and through
// 50 thin zones across its circle.
void BM_PhysicsStepWithBus(benchmark::State& state) {
    Sim sim;
    World& w = *sim.world;
    Object* ground = w.createObject("Ground");
    ground->transform().setLocalScale({100, 1, 100});
    ground->addComponent<MeshCollider>()->setMesh("plane");
    for (int i = 0; i < 500; ++i) {
        Object* o = w.createObject("Box" + std::to_string(i));
        float a = float(i) * 0.7f,
              r = (i % 2 ? 25.0f : 58.0f) + float(i % 7);  // inside and outside the circle
        o->transform().setPosition({r * std::cos(a), 0.5f, r * std::sin(a)});
        o->transform().setEulerAngles({0, float(i * 13 % 360), 0});
        o->addComponent<BoxCollider>()->setSize({1.0f + float(i % 3), 1, 0.6f});
    }
    for (int i = 0; i < 50; ++i) {
        Object* z = w.createObject("Zone" + std::to_string(i));
        float a = float(i) / 50 * 6.2832f;
        z->transform().setPosition({41 * std::cos(a), 2, 41 * std::sin(a)});
        z->transform().setEulerAngles({0, -glm::degrees(a), 0});
        auto* c = z->addComponent<BoxCollider>();
        c->setSize({0.4f, 4, 8});
        c->setIsTrigger(true);
    }
    Object* busObj = w.instantiatePrefab("bus_0");
    busObj->transform().setPosition({41, 0, 0});
    auto* bus = busObj->getComponent<BusVehicle>();
    bus->topSpeed = 9;
    PhysicsWorld& physics = *PhysicsWorld::of(w);
    // A driver that keeps to the circle, aiming 12 m ahead on it; part of each step, as the
    // bus's own drive is, and a few dozen flops of it.
    physics.addPreStep([bus](double) {
        Transform& t = bus->transform();
        Vec3 p = t.position();
        float ahead = std::atan2(p.z, p.x) + 12.0f / 41.0f;
        Vec3 aim(41 * std::cos(ahead), 0, 41 * std::sin(ahead));
        Vec3 local = glm::inverse(t.rotation()) * (aim - p);
        VehicleInput in;
        in.throttle = 0.6f;
        in.steer = std::clamp(std::atan2(local.x, local.z) * 2.5f, -1.0f, 1.0f);
        bus->setInput(in);
    });
    for (int i = 0; i < 600; ++i)
        w.frame(kFixedStep);  // up to speed and round
    for (auto _ : state)
        physics.step(1.0 / 60);
    state.counters["speed_m_s"] = bus->speed();
    state.counters["colliders"] = double(physics.colliderCount());
}
BENCHMARK(BM_PhysicsStepWithBus)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
