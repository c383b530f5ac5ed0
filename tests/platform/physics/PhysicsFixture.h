#pragma once
// A world with physics installed and helpers to put bodies and colliders in it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TempAssets.h"

namespace bw::test {

// Remembers the trigger calls its object receives, by the other collider's object name.
class TriggerLog : public Component {
  public:
    struct Call {
        char kind;  // 'E'nter, 'S'tay, 'X' exit
        std::string other;
    };
    std::vector<Call> calls;
    int count(char kind) const {
        int n = 0;
        for (const auto& c : calls)
            n += c.kind == kind;
        return n;
    }
    std::string sequence() const {  // "EX" for one enter then one exit, stays left out
        std::string s;
        for (const auto& c : calls) {
            if (c.kind != 'S') s += c.kind;
        }
        return s;
    }
    void onTriggerEnter(Collider& other) override { record('E', other); }
    void onTriggerStay(Collider& other) override { record('S', other); }
    void onTriggerExit(Collider& other) override { record('X', other); }

  private:
    void record(char kind, Collider& other) {
        calls.push_back({kind, other.gameObject() ? other.gameObject()->name() : "?"});
    }
};

class PhysicsFixture : public ::testing::Test {
  protected:
    PhysicsFixture() {
        registerCoreComponents(registry);
        registerPhysicsComponents(registry);
        registry.add<TriggerLog>("TriggerLog");
        world = std::make_unique<World>(registry, assets.dir());
        installPhysics(*world);
    }

    Object* staticBox(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
        Object* o = world->createObject(name);
        o->transform().setPosition(pos);
        auto* c = o->addComponent<BoxCollider>();
        c->setSize(size);
        c->setIsTrigger(trigger);
        return o;
    }
    // A sphere body with gravity off, so it moves only as a test tells it.
    Object* ball(const std::string& name, Vec3 pos, float radius, Vec3 velocity) {
        Object* o = world->createObject(name);
        o->transform().setPosition(pos);
        auto* rb = o->addComponent<Rigidbody>();
        rb->setUseGravity(false);
        o->addComponent<SphereCollider>()->setRadius(radius);
        rb->setVelocity(velocity);
        return o;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world->frame(kFixedStep);
    }
    PhysicsWorld& physics() { return *PhysicsWorld::of(*world); }

    ComponentRegistry registry;
    TempAssets assets;
    std::unique_ptr<World> world;
};

}  // namespace bw::test
