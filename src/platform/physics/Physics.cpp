/*
 * Answers ray, line and sphere queries against the current world's Bullet simulation, and lists
 * what a body touches. The functions in the Physics namespace check their arguments and turn
 * direction and distance into a start and an end point, then hand over to PhysicsWorld::Impl.
 * There a callback object filters twice: whole Bullet objects in the broadphase, then the single
 * collider behind each reported hit. Both the queries and touching() rely on colliderAt to get
 * from a Bullet object back to its collider record. The end of the code hooks the module's
 * components and world set-up into the program.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ModuleHooks.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/SphereCollider.h"

namespace bw {

namespace {

// Replaces an infinite maxDistance, which would give an end point with infinite or NaN
// coordinates. A finite maxDistance above this is used as it is.
constexpr float kFarAway = 10000.0f;

bool ignored(const ColliderRec& c, const QueryOptions& o) {
    if (c.trigger && !o.hitTriggers) return true;
    return o.ignore && c.collider->gameObject()->isDescendantOf(o.ignore);
}

// Shared by the ray and the sphere query: which objects and which compound children count.
struct QueryFilter {
    const PhysicsWorld::Impl& world;
    const QueryOptions& options;

    // Objects without a user pointer have no record and are skipped. The tag's kind must be
    // checked before the downcast, since bodies and lone colliders share the same user pointer
    // slot.
    bool wantsObject(const btBroadphaseProxy* proxy) const {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* tag = static_cast<const RecordTag*>(obj->getUserPointer());
        if (!tag) return false;
        if (tag->kind == RecordTag::Kind::Body) return true;  // children are judged one by one
        return !ignored(*static_cast<const ColliderRec*>(tag), options);
    }
    // nullptr means the hit does not count, and the caller must then leave its closest fraction
    // alone.
    ColliderRec* accept(const btCollisionObject* obj, int childIndex) const {
        ColliderRec* c = world.colliderAt(obj, childIndex);
        return c && !ignored(*c, options) ? c : nullptr;
    }
};

// Keeps the nearest accepted hit; best stays nullptr when there was none.
struct RayQuery : btCollisionWorld::RayResultCallback {
    explicit RayQuery(QueryFilter f) : filter(f) {}
    QueryFilter filter;
    ColliderRec* best = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.wantsObject(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a compound, Bullet passes the child's index in m_triangleIndex. For a static mesh it
        // is a triangle number, which colliderAt does not look at.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* c = filter.accept(r.m_collisionObject, child);
        // Returning the old fraction keeps the ray at its length, so a wall at 0.5 is still found
        // behind an ignored collider at 0.2.
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        // A local normal is a direction, so only the object's rotation is applied, not its
        // position.
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Works like RayQuery, but also stores the contact point, which lies on the sphere's surface and
// so cannot be worked out from the fraction alone.
struct SweepQuery : btCollisionWorld::ConvexResultCallback {
    explicit SweepQuery(QueryFilter f) : filter(f) {}
    QueryFilter filter;
    ColliderRec* best = nullptr;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.wantsObject(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* c = filter.accept(r.m_hitCollisionObject, child);
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best = c;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Bullet gives this point in world space despite its name, so it needs no transform.
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

PhysicsWorld::Impl* currentImpl() {
    PhysicsWorld* pw = PhysicsWorld::current();
    return pw ? &pw->impl() : nullptr;
}

}  // namespace

// Relies on solids having the same order as the compound's children. With three solids, index 1
// gives solids[1], while -1 gives nullptr because the hit could be on any of them; a body with one
// solid needs no valid index.
ColliderRec* PhysicsWorld::Impl::colliderAt(const btCollisionObject* object, int childIndex) const {
    auto* tag = object ? static_cast<const RecordTag*>(object->getUserPointer()) : nullptr;
    if (!tag) return nullptr;
    if (tag->kind == RecordTag::Kind::Collider) {
        return const_cast<ColliderRec*>(static_cast<const ColliderRec*>(tag));
    }
    const auto* b = static_cast<const BodyRec*>(tag);
    if (childIndex < 0 || size_t(childIndex) >= b->solids.size()) {
        return b->solids.size() == 1 ? b->solids[0] : nullptr;
    }
    return b->solids[size_t(childIndex)];
}

// Walks Bullet's contact manifolds from the last step. The result is empty for a body that is not
// in the world.
std::vector<Collider*> PhysicsWorld::touching(const Rigidbody& rb) const {
    std::vector<Collider*> out;
    const BodyRec* b = impl_->body(rb);
    if (!b || !b->body || !b->inWorld) return out;
    const btCollisionObject* own = b->body.get();
    auto& dispatcher = const_cast<btCollisionDispatcher&>(impl_->dispatcher);
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        // The body can be on either side of a manifold, and the side decides which of the point's
        // two indices belongs to the other object.
        bool first = manifold->getBody0() == own;
        if (!first && manifold->getBody1() != own) continue;
        const btCollisionObject* other = first ? manifold->getBody1() : manifold->getBody0();
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Bullet also keeps points for shapes that are merely close. A gap of 0.005 counts as
            // touching, 0.02 does not, and penetration is negative and so counts.
            if (point.getDistance() > btScalar(0.01)) continue;
            ColliderRec* rec = impl_->colliderAt(other, first ? point.m_index1 : point.m_index0);
            if (rec && rec->collider && !rec->trigger &&
                std::find(out.begin(), out.end(), rec->collider) == out.end())
                out.push_back(rec->collider);
            break;
        }
    }
    return out;
}

// length must be the distance between from and to, since Bullet reports only a fraction: 0.25 of a
// 100 m ray gives a distance of 25. On a miss, hit is left untouched.
bool PhysicsWorld::Impl::rayCast(const Vec3& from, const Vec3& to, float length, RaycastHit& hit,
                                 const QueryOptions& options) {
    RayQuery q(QueryFilter{*this, options});
    dynamics.rayTest(toBt(from), toBt(to), q);
    if (!q.best) return false;
    hit.collider = q.best->collider;
    hit.distance = float(q.m_closestHitFraction) * length;
    hit.point = from + (to - from) * float(q.m_closestHitFraction);
    hit.normal = glm::normalize(toVec3(q.normal));
    return true;
}

// distance is the centre's travel, while point is on the surface: a sphere of radius 0.5 moving 10
// m towards a wall 4 m away stops at about 0.35, so distance is 3.5.
bool PhysicsWorld::Impl::sphereCast(const Vec3& from, const Vec3& to, float radius, float length,
                                    RaycastHit& hit, const QueryOptions& options) {
    // The lower limit gives a zero or negative radius a usable shape.
    btSphereShape sphere(btScalar(std::max(radius, 0.001f)));
    SweepQuery q(QueryFilter{*this, options});
    btTransform a(btQuaternion::getIdentity(), toBt(from)),
        b(btQuaternion::getIdentity(), toBt(to));
    dynamics.convexSweepTest(&sphere, a, b, q);
    if (!q.best) return false;
    hit.collider = q.best->collider;
    hit.distance = float(q.m_closestHitFraction) * length;
    hit.point = toVec3(q.point);
    hit.normal = glm::normalize(toVec3(q.normal));
    return true;
}

Object* RaycastHit::object() const {
    return collider ? collider->gameObject() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

namespace Physics {

// direction need not be unit length: (0, 0, 2) with maxDistance 50 ends 50 m along z. The negated
// comparisons also turn away NaN, which a plain "less than" test would let through.
bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
             const QueryOptions& options) {
    PhysicsWorld::Impl* impl = currentImpl();
    float len = glm::length(direction);
    if (!impl || !(len > 1e-8f) || !(maxDistance > 0)) return false;
    float dist = std::isfinite(maxDistance) ? maxDistance : kFarAway;
    return impl->rayCast(origin, origin + direction / len * dist, dist, hit, options);
}

bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
             const QueryOptions& options) {
    return raycast(origin, direction, kFarAway, hit, options);
}

bool linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, const QueryOptions& options) {
    PhysicsWorld::Impl* impl = currentImpl();
    float len = glm::length(to - from);
    if (!impl || !(len > 1e-8f)) return false;
    return impl->rayCast(from, to, len, hit, options);
}

// maxDistance limits the centre, so the surface can reach radius further.
bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                RaycastHit& hit, const QueryOptions& options) {
    PhysicsWorld::Impl* impl = currentImpl();
    float len = glm::length(direction);
    if (!impl || !(len > 1e-8f) || !(maxDistance > 0)) return false;
    float dist = std::isfinite(maxDistance) ? maxDistance : kFarAway;
    return impl->sphereCast(origin, origin + direction / len * dist, radius, dist, hit, options);
}

Vec3 gravity() {
    PhysicsWorld* pw = PhysicsWorld::current();
    return pw ? pw->gravity() : Vec3(0, -9.81f, 0);
}

// Without a physics world the value is dropped, and gravity() goes on returning its default.
void setGravity(const Vec3& g) {
    if (PhysicsWorld* pw = PhysicsWorld::current()) pw->setGravity(g);
}

void syncTransforms() {
    if (PhysicsWorld* pw = PhysicsWorld::current()) pw->syncTransforms();
}

}  // namespace Physics

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<Rigidbody>("Rigidbody");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
}

// Only queues the two functions; neither runs here.
void addPhysicsHooks(ModuleHooks& hooks) {
    hooks.components.push_back(registerPhysicsComponents);
    hooks.worldInstalls.push_back(installPhysics);
}

}  // namespace bw
