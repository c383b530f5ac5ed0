/*
 * Puts a collider into its world's physics when enabled and takes it out when disabled. In
 * between, changes go to the world held in physics_; while that is null they only update the
 * fields.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace bw {

void Collider::onEnable() {
    if (PhysicsWorld* pw = PhysicsWorld::of(gameObject()->world())) pw->addCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(*this);
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // Kept in a local, so the re-add does not depend on what removal leaves in physics_.
    if (PhysicsWorld* pw = physics_) {
        // A solid collider and a trigger live in different places of the simulation.
        pw->removeCollider(*this);
        pw->addCollider(*this);
    }
}

void Collider::setCenter(const Vec3& center) {
    center_ = center;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (physics_) physics_->colliderShapeChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return physics_ ? physics_->attachedRigidbody(*this) : nullptr;
}

}  // namespace bw
