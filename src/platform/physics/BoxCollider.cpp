/*
 * Stores the box's size, reports each change through shapeChanged and hands the size out as a Box
 * ShapeDesc when asked.
 */
#include "platform/physics/BoxCollider.h"

namespace bw {

void BoxCollider::setSize(const Vec3& size) {
    size_ = size;
    shapeChanged();
}

ShapeDesc BoxCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.size = size_;
    return d;
}

void BoxCollider::reflect(ClassBuilder<BoxCollider>& c) {
    reflectCollider(c);
    c.field("size", &BoxCollider::size_);
}

}  // namespace bw
