#pragma once
// The simulation of one World, on Bullet. installPhysics(world) creates it and hands the
// world its fixed-step hook; it goes when the world goes. Components find it through of().
//
// One step (1/60 s of scaled time, so nothing moves at time scale 0):
//   1. colliders and bodies that game code moved are taken to their new poses (teleports)
//   2. pre-step listeners run (the vehicle applies its drive, brakes and resistances here)
//   3. Bullet steps once; moving bodies are written back to their objects
//   4. trigger pass: which collider pairs with a trigger overlap now, or were swept through
//      during the step, and the exit, enter and stay calls that follow
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace bw {

class Collider;
class Rigidbody;
class World;

class PhysicsWorld {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* of(const World& world);  // nullptr when physics is not installed
    static PhysicsWorld* current();               // of World::current()

    void step(double dt);
    int64_t stepCount() const;
    Vec3 gravity() const;
    void setGravity(const Vec3& g);
    // Takes every moved collider and body to its object's pose now, not at the next step.
    void syncTransforms();

    // The colliders the body's solid colliders touch after the last step (Bullet's contact
    // points at or inside the surface), each once; triggers never touch. A bus grazing a
    // wall reads it here.
    std::vector<Collider*> touching(const Rigidbody& body) const;

    size_t colliderCount() const;
    size_t triggerContactCount() const;  // collider pairs inside a trigger right now

    // Called on the fixed step, before Bullet steps; returns an id for removePreStep.
    int addPreStep(std::function<void(double dt)> fn);
    void removePreStep(int id);

    // Used by the components.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderShapeChanged(Collider& c);
    Rigidbody* attachedRigidbody(const Collider& c) const;
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void bodySettingsChanged(Rigidbody& rb);

    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

// Creates the physics world of world (once; a second call does nothing) and sets its
// physicsStep hook. Colliders and bodies already enabled join at once.
void installPhysics(World& world);

}  // namespace bw
