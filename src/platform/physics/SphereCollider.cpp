/*
 * Describes a sphere by its unscaled radius; setRadius stores the value before shapeChanged, so a
 * shape() call from there sees it.
 */
#include "platform/physics/SphereCollider.h"

namespace bw {

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

ShapeDesc SphereCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.radius = radius_;
    return d;
}

void SphereCollider::reflect(ClassBuilder<SphereCollider>& c) {
    reflectCollider(c);
    c.field("radius", &SphereCollider::radius_);
}

}  // namespace bw
