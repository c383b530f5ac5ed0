#pragma once
// A body that the physics step moves: it falls, collides and carries the colliders on its
// object and below it. A kinematic body is moved only by its object's transform (or by
// movePosition / moveRotation) and is never pushed by anything; making a body kinematic
// stops it dead (its velocities are reset).
//
// Setting the object's position or rotation from game code teleports the body at the next
// physics step; the body's own motion is written back to the object after each step.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

class PhysicsWorld;

enum class ForceMode {
    Force = 0,           // newtons, over the next step
    Acceleration = 1,    // m/s², over the next step, whatever the mass
    Impulse = 2,         // newton-seconds, at once
    VelocityChange = 3,  // m/s, at once, whatever the mass
};

class Rigidbody : public Component {
  public:
    float mass() const { return mass_; }
    void setMass(float mass);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    float drag() const { return drag_; }  // linear damping per second
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    // Offset of the centre of mass from the object's origin, in local space. A low centre of
    // mass is what keeps a tall bus on its wheels.
    const Vec3& centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const Vec3& local);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(const Vec3& w);
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // Kinematic bodies: move there during the next step, pushing what is in the way.
    void movePosition(const Vec3& worldPosition);
    void moveRotation(const Quat& worldRotation);

    bool inSimulation() const { return physics_ != nullptr; }
    void onEnable() override;
    void onDisable() override;
    static void reflect(ClassBuilder<Rigidbody>& c);

  private:
    friend class PhysicsWorld;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    bool useGravity_ = true;
    Vec3 centerOfMass_{0, 0, 0};
    // Held while the body is outside a simulation, and handed to it when it joins one.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    PhysicsWorld* physics_ = nullptr;
    uint64_t physicsId_ = 0;
};

}  // namespace bw
