/*
 * Keeps a body's settings and velocities in fields and passes them on to Bullet while the
 * component is registered with a PhysicsWorld. Setters write the field first, because
 * bodySettingsChanged reads the settings from there. Velocities fall back to the fields while
 * there is no Bullet body, but forces and moves are dropped then. Queued moves wait for the next
 * syncBodiesIn.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsInternals.h"

namespace bw {

namespace {
BodyRec* simulated(const Rigidbody& rb, PhysicsWorld* pw) {
    return pw ? pw->impl().body(rb) : nullptr;
}
}  // namespace

void Rigidbody::onEnable() {
    if (PhysicsWorld* pw = PhysicsWorld::of(gameObject()->world())) pw->addBody(*this);
}

void Rigidbody::onDisable() {
    if (physics_) physics_->removeBody(*this);
}

void Rigidbody::setMass(float mass) {
    mass_ = mass;
    if (physics_) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    // A switch in either direction starts from rest, and a move queued before it is dropped below.
    velocity_ = angularVelocity_ = Vec3(0);
    if (BodyRec* b = simulated(*this, physics_)) {
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->moveQueued = false;
        physics_->bodySettingsChanged(*this);
    }
}

void Rigidbody::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (BodyRec* b = simulated(*this, physics_)) {
        // Freezing sets Bullet's angular factor to 0, which blocks new spin but does not stop
        // existing spin.
        if (freeze) b->body->setAngularVelocity(btVector3(0, 0, 0));
        physics_->bodySettingsChanged(*this);
    }
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    if (physics_) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setDrag(float drag) {
    drag_ = drag;
    if (physics_) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = drag;
    if (physics_) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setCenterOfMass(const Vec3& local) {
    centerOfMass_ = local;
    if (physics_) {
        // Re-entering rebuilds the body around its new centre.
        PhysicsWorld* pw = physics_;
        // removeBody clears physics_, hence the copy above. It also saves the velocities, which
        // addBody restores unless the body is kinematic.
        pw->removeBody(*this);
        pw->addBody(*this);
    }
}

Vec3 Rigidbody::velocity() const {
    BodyRec* b = simulated(*this, physics_);
    return b ? toVec3(b->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (isKinematic_) return;
    velocity_ = v;
    if (BodyRec* b = simulated(*this, physics_)) b->body->setLinearVelocity(toBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    BodyRec* b = simulated(*this, physics_);
    return b ? toVec3(b->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (isKinematic_) return;
    angularVelocity_ = w;
    if (BodyRec* b = simulated(*this, physics_)) b->body->setAngularVelocity(toBt(w));
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    BodyRec* b = simulated(*this, physics_);
    if (!b || isKinematic_) return;  // nothing pushes a kinematic body
    btRigidBody& body = *b->body;
    btScalar m = btScalar(mass_);
    // Bullet divides forces and impulses by the mass, so the two modes that ignore mass multiply
    // by it first: an acceleration of 3 on mass 10 applies a force of 30. Forces act during the
    // next step, impulses change the velocity at once.
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(toBt(force));
            break;
        case ForceMode::Acceleration:
            body.applyCentralForce(toBt(force) * m);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(toBt(force));
            break;
        case ForceMode::VelocityChange:
            body.applyCentralImpulse(toBt(force) * m);
            break;
    }
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    BodyRec* b = simulated(*this, physics_);
    if (!b || isKinematic_) return;
    btRigidBody& body = *b->body;
    // Bullet expects the offset from the centre of mass in world axes: with the centre at (0, 1,
    // 0), a point at (2, 1, 0) becomes (2, 0, 0).
    btVector3 rel = toBt(worldPoint) - body.getCenterOfMassPosition();
    btVector3 f = toBt(force);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= btScalar(mass_);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        body.applyForce(f, rel);
    } else {
        body.applyImpulse(f, rel);
    }
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    BodyRec* b = simulated(*this, physics_);
    if (!b || isKinematic_) return;
    btRigidBody& body = *b->body;
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration:
            body.applyTorque(toBt(torque));
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange:
            body.applyTorqueImpulse(toBt(torque));
            break;
    }
}

void Rigidbody::movePosition(const Vec3& worldPosition) {
    BodyRec* b = simulated(*this, physics_);
    if (!b) return;
    // A second call before the step builds on the queued target, so movePosition and moveRotation
    // combine in either order.
    if (!b->moveQueued) b->moveTarget = b->body->getWorldTransform();
    btQuaternion q = b->moveTarget.getRotation();
    // The caller gives the object's position, but the target is that of the centre of mass.
    // Without rotation, (5, 0, 0) with centre (0, -0.5, 0) becomes (5, -0.5, 0).
    btVector3 com = btTransform(q) * toBt(centerOfMass_);
    b->moveTarget.setOrigin(toBt(worldPosition) + com);
    b->moveQueued = true;
}

void Rigidbody::moveRotation(const Quat& worldRotation) {
    BodyRec* b = simulated(*this, physics_);
    if (!b) return;
    if (!b->moveQueued) b->moveTarget = b->body->getWorldTransform();
    btQuaternion oldQ = b->moveTarget.getRotation();
    // Finds the object's origin under the old rotation, so that the object turns about that origin
    // and not about its centre of mass.
    btVector3 origin = b->moveTarget.getOrigin() - btTransform(oldQ) * toBt(centerOfMass_);
    btQuaternion q = toBt(worldRotation);
    b->moveTarget.setRotation(q);
    b->moveTarget.setOrigin(origin + btTransform(q) * toBt(centerOfMass_));
    b->moveQueued = true;
}

// The fields are bound to the members themselves, not to the setters. SetKinematic runs
// setIsKinematic and so reaches the Bullet body.
void Rigidbody::reflect(ClassBuilder<Rigidbody>& c) {
    c.field("mass", &Rigidbody::mass_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("freezeRotation", &Rigidbody::freezeRotation_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("centerOfMass", &Rigidbody::centerOfMass_)
        .op("SetKinematic", &Rigidbody::setIsKinematic);
}

}  // namespace bw
