#pragma once
// A world with everything a drive needs: physics, animation, the vehicle module and stand-ins
// for the renderer's classes, on the game's own assets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RenderStandIns.h"
#include "platform/anim/Anim.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"
#include "platform/vehicle/Vehicle.h"
#include "platform/vehicle/VehicleControls.h"

namespace bw::test {

inline void registerDriveClasses(ComponentRegistry& r) {
    registerCoreComponents(r);
    registerPhysicsComponents(r);
    registerAnimComponents(r);
    registerVehicleComponents(r);
    registerRenderStandIns(r);
}

class DriveWorld {
  public:
    DriveWorld() {
        registerDriveClasses(registry);
        world = std::make_unique<World>(registry, BUSWAY_SOURCE_DIR "/assets");
        installPhysics(*world);
    }
    Status load(const std::string& scene) { return world->loadSceneNow(scene); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::beginFrame(1.0 / 60);
            world->frame(kFixedStep);
        }
    }
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    Object* find(const std::string& path) const { return world->findPath(path); }

    ComponentRegistry registry;
    std::unique_ptr<World> world;
};

class DriveFixture : public ::testing::Test {
  protected:
    DriveFixture() { VehicleControls::setScheme(ControlScheme::TouchButtons); }
    // The test-drive scene, with the bus settled on its wheels.
    BusVehicle& testDrive() {
        auto loaded = d.load("test-drive");
        EXPECT_TRUE(loaded) << loaded.error();
        BusVehicle* bus = BusVehicle::active();
        EXPECT_NE(bus, nullptr);
        d.seconds(1.5);
        return *bus;
    }
    Rigidbody& body(BusVehicle& bus) { return *bus.getComponent<Rigidbody>(); }
    // Sets the bus running straight along +z at speed, at a pose, for tests of the drive train.
    void launch(BusVehicle& bus, Vec3 pos, float speed) {
        bus.resetTo(pos, identityQuat());
        d.frames(1);
        body(bus).setVelocity({0, 0, speed});
    }

    DriveWorld d;
};

}  // namespace bw::test

namespace bw::test {

// A bus on an endless flat ground, with nobody at its controls but the test.
class FlatFixture : public ::testing::Test {
  protected:
    FlatFixture() {
        Object* ground = d.world->createObject("Ground");
        ground->transform().setLocalScale({300, 1, 300});  // 3 km square
        ground->addComponent<MeshCollider>()->setMesh("plane");
    }
    BusVehicle& spawn(const std::string& prefab = "bus_0", Vec3 at = {0, 0, -1000}) {
        Object* o = d.world->instantiatePrefab(prefab);
        EXPECT_NE(o, nullptr);
        o->transform().setPosition(at);
        auto* bus = o->getComponent<BusVehicle>();
        d.seconds(1.0);  // settle on the springs
        return *bus;
    }
    void hold(BusVehicle& bus, VehicleInput in, double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            bus.setInput(in);
            d.frames(1);
        }
    }
    static VehicleInput pedal(float throttle, float brake = 0, float steer = 0) {
        VehicleInput in;
        in.throttle = throttle;
        in.brake = brake;
        in.steer = steer;
        return in;
    }
    Rigidbody& body(BusVehicle& bus) { return *bus.getComponent<Rigidbody>(); }
    void launch(BusVehicle& bus, float speed) {
        body(bus).setVelocity(bus.transform().forward() * speed);
    }
    DriveWorld d;
};

}  // namespace bw::test
