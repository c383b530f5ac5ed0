/*
 * Derives world placement from local values by walking up the parents, and turns world placement
 * back into local values. Nothing is cached: each world query recurses to the root, so its cost
 * grows with depth and a moved parent shows at once. The world setters store a local value that
 * gives the wanted result under the current parent.
 */
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Object.h"

namespace bw {

namespace {
const Transform* parentOf(const Transform& t) {
    Object* p = t.object().parent();
    return p ? &p->transform() : nullptr;
}
}  // namespace

Mat4 Transform::localMatrix() const {
    // Translation * rotation * scale: a point is scaled first, then turned, then moved.
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::worldMatrix() const {
    const Transform* p = parentOf(*this);
    return p ? p->worldMatrix() * localMatrix() : localMatrix();
}

Vec3 Transform::position() const {
    const Transform* p = parentOf(*this);
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parentOf(*this);
    return p ? p->rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parentOf(*this);
    // Multiplies axis by axis and leaves rotations out, so it is exact only where no rotated child
    // sits under an uneven scale.
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const Vec3& world) {
    const Transform* p = parentOf(*this);
    // Needs an invertible parent matrix, so no scale above may be 0 on an axis.
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parentOf(*this);
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(worldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(worldMatrix()) * Vec4(world, 1.0f));
}

void Transform::translate(const Vec3& delta, bool worldSpace) {
    if (worldSpace) {
        setPosition(position() + delta);
    } else {
        // The offset is turned but not scaled: 1 along local Z moves one world unit even at scale
        // 2.
        setPosition(position() + rotation() * delta);
    }
}

void Transform::rotate(const Vec3& eulerDeg, bool worldSpace) {
    Quat q = quatFromEulerDegrees(eulerDeg);
    if (worldSpace) {
        setRotation(q * rotation());
    } else {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left.
        localRotation_ = glm::normalize(localRotation_ * q);
    }
}

void Transform::lookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    Vec3 dir = worldTarget - position();
    // Closer than about 1e-6 units there is no direction to normalize, so the rotation stays as it
    // is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    // +Z is forward in this engine; quatLookAt looks down -Z, hence the negated direction.
    setRotation(glm::quatLookAtRH(-glm::normalize(dir), worldUp));
}

}  // namespace bw
