#pragma once
// The base of every collider. A collider gives its object a shape in the physics world:
// solid, or a trigger volume that reports enter, stay and exit calls to the components of
// both objects instead of pushing things apart.
//
// A collider belongs to the nearest enabled Rigidbody on its object or above it and moves
// with it; without one it is static (roads, buildings, zones). Switching a collider off,
// hiding its object or destroying it takes it out of the simulation at once, and every
// trigger it was inside (or every collider inside it) gets its exit call right then.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

class PhysicsWorld;
class Rigidbody;

// What a collider looks like, in its object's local space before scaling.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};                           // box: full size
    float radius = 0.5f;                          // sphere, capsule
    float height = 2.0f;                          // capsule: end to end, caps included
    int axis = 1;                                 // capsule: 0 x, 1 y, 2 z
    const std::vector<Vec3>* vertices = nullptr;  // mesh
    const std::vector<int>* triangles = nullptr;  // mesh: three vertex indices per triangle
    bool convex = false;                          // mesh: use the convex hull of the vertices
};

class Collider : public Component {
  public:
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    const Vec3& center() const { return center_; }  // shape offset, in local space
    void setCenter(const Vec3& center);

    // The rigidbody this collider moves with; nullptr for a static collider or one that is
    // not in a physics world.
    Rigidbody* attachedRigidbody() const;
    bool inSimulation() const { return physics_ != nullptr; }

    virtual ShapeDesc shape() const = 0;

    void onEnable() override;
    void onDisable() override;

  protected:
    // Subclasses call this from setters that change the shape.
    void shapeChanged();
    template <class T>
    static void reflectCollider(ClassBuilder<T>& c) {
        c.field("isTrigger", &T::isTrigger_).field("center", &T::center_);
    }

    bool isTrigger_ = false;
    Vec3 center_{0, 0, 0};

  private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    uint64_t physicsId_ = 0;
};

}  // namespace bw
