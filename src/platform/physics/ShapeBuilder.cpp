/*
 * Turns a shape description and an object's scale into a Bullet collision shape. buildShape makes
 * the scale positive and picks a builder by kind. Mesh indices are checked before Bullet gets
 * them, and the result of that check travels back in meshBuilt beside the shape. A mesh that fails
 * the check or has no triangles gets an empty shape.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/PhysicsInternals.h"

namespace bw {

namespace {

// Smallest half extent or radius, so that a zero size or scale still gives a shape with some
// volume.
constexpr float kMinExtent = 0.001f;
constexpr float kDefaultMargin = 0.04f;

std::unique_ptr<btCollisionShape> boxShape(const Vec3& size, const Vec3& scale) {
    btVector3 half(std::max(kMinExtent, 0.5f * size.x * scale.x),
                   std::max(kMinExtent, 0.5f * size.y * scale.y),
                   std::max(kMinExtent, 0.5f * size.z * scale.z));
    auto box = std::make_unique<btBoxShape>(half);
    // Bullet keeps its margin inside the box; a thin trigger plate needs a thinner margin.
    float smallest = std::min({half.x(), half.y(), half.z()});
    // A plate 0.02 thick has a half extent of 0.01 and gets a margin of 0.005; a unit cube keeps
    // the default 0.04.
    box->setMargin(std::min(kDefaultMargin, 0.5f * smallest));
    return box;
}

std::unique_ptr<btCollisionShape> capsuleShape(const ShapeDesc& d, const Vec3& scale) {
    int axis = std::clamp(d.axis, 0, 2);
    float along = scale[axis];
    // A capsule stays round, so the larger of the two cross scales sets the radius. With radius
    // 0.5, height 2, axis 1 and scale (1, 3, 2), the radius is 1 and the centres lie 6 - 2 = 4
    // apart. A height below two radii gives a sphere.
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float radius = std::max(kMinExtent, d.radius * across);
    float between = std::max(0.0f, d.height * along - 2 * radius);  // sphere centre to centre
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, between);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, between);
        default:
            return std::make_unique<btCapsuleShape>(radius, between);
    }
}

Status checkMesh(const ShapeDesc& d) {
    if (!d.vertices || !d.triangles) return Error{"the mesh has no triangles"};
    if (d.triangles->empty()) {
        // A mesh collider waiting for its mesh is quiet; vertices without triangles are not.
        if (d.vertices->empty()) return {};
        return Error{"the mesh has vertices but no triangles"};
    }
    if (d.triangles->size() % 3 != 0) {
        return Error{"triangles holds " + std::to_string(d.triangles->size()) +
                     " indices, not a multiple of three"};
    }
    // Bullet does not check indices itself, so one out of range would make it read outside the
    // vertex array.
    for (size_t i = 0; i < d.triangles->size(); ++i) {
        int v = (*d.triangles)[i];
        if (v < 0 || size_t(v) >= d.vertices->size()) {
            return Error{"triangle index " + std::to_string(i) + " is " + std::to_string(v) +
                         ", but there are " + std::to_string(d.vertices->size()) + " vertices"};
        }
    }
    return {};
}

void meshShape(const ShapeDesc& d, const Vec3& scale, bool needConvex, BuiltShape& out) {
    if (d.convex || needConvex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update for each point; recalcLocalAabb then does it
        // once, and must follow the loop. The hull ignores the triangles.
        for (const Vec3& v : *d.vertices)
            hull->addPoint(toBt(v * scale), false);
        hull->recalcLocalAabb();
        out.shape = std::move(hull);
        return;
    }
    for (const Vec3& v : *d.vertices) {
        Vec3 s = v * scale;
        out.vertices.insert(out.vertices.end(), {s.x, s.y, s.z});
    }
    out.indices = *d.triangles;
    // Bullet keeps pointers into these two arrays and does not copy them. Both must be complete
    // before data() is taken, and must outlive the shape unchanged.
    out.mesh = std::make_unique<btTriangleIndexVertexArray>(
        int(out.indices.size() / 3), out.indices.data(), int(3 * sizeof(int)),
        int(d.vertices->size()), out.vertices.data(), int(3 * sizeof(btScalar)));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
}

}  // namespace

BuiltShape buildShape(const ShapeDesc& d, const Vec3& scaleIn, bool needConvex) {
    // With a negative scale the size limits would win: a box scaled by -2 would shrink to
    // kMinExtent.
    Vec3 scale = glm::abs(scaleIn);
    BuiltShape out;
    switch (d.kind) {
        case ShapeDesc::Kind::Box:
            out.shape = boxShape(d.size, scale);
            break;
        case ShapeDesc::Kind::Sphere:
            // A Bullet sphere cannot be stretched, so the largest scale counts: radius 0.5 at
            // scale (1, 2, 3) gives 1.5.
            out.shape = std::make_unique<btSphereShape>(
                std::max(kMinExtent, d.radius * std::max({scale.x, scale.y, scale.z})));
            break;
        case ShapeDesc::Kind::Capsule:
            out.shape = capsuleShape(d, scale);
            break;
        case ShapeDesc::Kind::Mesh:
            out.meshBuilt = checkMesh(d);
            if (out.meshBuilt && !d.triangles->empty()) {
                meshShape(d, scale, needConvex, out);
            } else {
                out.shape = std::make_unique<btEmptyShape>();  // collides with nothing
            }
            break;
    }
    return out;
}

}  // namespace bw
