/*
 * Holds a capsule's radius, height and axis; each setter stores its value and calls shapeChanged,
 * and shape() packs the three into a ShapeDesc.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

namespace bw {

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}

ShapeDesc CapsuleCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.radius = radius_;
    d.height = height_;
    // Clamped again because reflect exposes direction_ itself, so a value can arrive without
    // passing setDirection.
    d.axis = std::clamp(direction_, 0, 2);
    return d;
}

void CapsuleCollider::reflect(ClassBuilder<CapsuleCollider>& c) {
    reflectCollider(c);
    c.field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

}  // namespace bw
