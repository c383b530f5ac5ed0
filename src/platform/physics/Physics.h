#pragma once
// Physics queries and set-up, for game code. Queries see the colliders as the last physics
// step left them (plus colliders enabled since); call Physics::syncTransforms() first when
// something was moved by hand in between and must be seen at once.
#include <limits>

#include "platform/core/Math.h"

namespace bw {

struct ModuleHooks;

class Collider;
class ComponentRegistry;
class Object;
class Rigidbody;
class World;

struct RaycastHit {
    Collider* collider = nullptr;
    float distance = 0;  // from the origin (or the line's start) to the point
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    Object* object() const;        // the collider's object
    Rigidbody* rigidbody() const;  // the body the collider rides on, if any
};

struct QueryOptions {
    bool hitTriggers = false;        // trigger volumes are invisible to queries unless asked
    const Object* ignore = nullptr;  // colliders on this object and below it are skipped
};

namespace Physics {
// The closest hit along the ray within maxDistance; false when nothing is hit.
bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
             const QueryOptions& options = {});
bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
             const QueryOptions& options = {});  // up to 10 km
// The closest hit on the segment from..to; hit.distance is measured from `from`.
bool linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, const QueryOptions& options = {});
// A sphere of radius moved along the ray; hit.distance is how far its centre got.
bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                RaycastHit& hit, const QueryOptions& options = {});
Vec3 gravity();
void setGravity(const Vec3& g);
void syncTransforms();
}  // namespace Physics

// Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider.
void registerPhysicsComponents(ComponentRegistry& registry);
void installPhysics(World& world);

// The module's part in the program (platform/core/ModuleHooks.h).
void addPhysicsHooks(ModuleHooks& hooks);

}  // namespace bw
