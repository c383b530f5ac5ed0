/*
 * Stores only the local values and computes every world value on request through the owner's
 * parent. Local setters write straight to the fields, while world setters first convert through
 * the parent, so a later change of parent keeps the local values and moves the object in the
 * world.
 */
#pragma once
// Position, rotation and scale of an object, local to its parent; world values are derived.
#include "platform/core/Math.h"

namespace bw {

class Object;

class Transform {
  public:
    explicit Transform(Object& owner) : owner_(owner) {}

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    // Normalized here because the matrices and direction vectors expect a unit quaternion.
    void setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    void setLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return eulerDegrees(localRotation_); }
    void setLocalEulerAngles(const Vec3& deg) { localRotation_ = quatFromEulerDegrees(deg); }

    Vec3 position() const;  // world
    Quat rotation() const;  // world
    Vec3 lossyScale() const;
    void setPosition(const Vec3& world);
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return eulerDegrees(rotation()); }
    void setEulerAngles(const Vec3& deg) { setRotation(quatFromEulerDegrees(deg)); }

    // Uses rotation alone, so the three direction vectors keep unit length whatever the scale.
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    Mat4 localMatrix() const;
    Mat4 worldMatrix() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;

    void translate(const Vec3& delta, bool worldSpace = false);
    void rotate(const Vec3& eulerDeg, bool worldSpace = false);
    void lookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

    Object& object() const { return owner_; }

  private:
    // A reference, so the owner must outlive the transform, and a transform cannot be assigned
    // over another.
    Object& owner_;
    Vec3 localPosition_{0, 0, 0};
    // The identity rotation, with w first.
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace bw
