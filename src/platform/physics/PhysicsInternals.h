#pragma once
// The inside of PhysicsWorld: the Bullet objects and the records that tie them to colliders
// and bodies. Internal to src/platform/physics (the vehicle reaches bodies by BulletBridge.h).
#include <btBulletDynamicsCommon.h>

#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Result.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PoseStamp.h"
#include "platform/physics/Rigidbody.h"

namespace bw {

struct RaycastHit;
struct QueryOptions;

// Broadphase groups. Triggers pair with nothing inside Bullet (mask 0): the trigger pass
// finds them itself, so Bullet spends no narrowphase work on volumes that push nothing.
enum CollisionGroup : int {
    kGroupStatic = 1,
    kGroupDynamic = 2,
    kGroupKinematic = 4,
    kGroupTrigger = 8,
};

struct RecordTag {
    enum class Kind { Collider, Body };
    Kind kind;
};

struct BodyRec;

// A Bullet shape with the data it points into.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    // A mesh that cannot be built fails here, and the shape collides with nothing.
    Status meshBuilt;
};
// Makes the shape of desc at scale; there is always a shape, see BuiltShape::meshBuilt.
BuiltShape buildShape(const ShapeDesc& desc, const Vec3& scale, bool needConvex);

struct ColliderRec : RecordTag {
    ColliderRec() : RecordTag{Kind::Collider} {}
    uint64_t id = 0;
    Collider* collider = nullptr;
    std::weak_ptr<Component> alive;
    BodyRec* body = nullptr;  // nullptr: static
    bool trigger = false;
    BuiltShape shape;
    Vec3 builtScale{1, 1, 1};
    std::unique_ptr<btCollisionObject> object;       // static colliders and triggers
    int childIndex = -1;                             // solid colliders of a body: compound child
    btTransform local = btTransform::getIdentity();  // body colliders: pose in the body frame
    btTransform prev = btTransform::getIdentity();   // world pose at the last trigger pass
    btTransform curr = btTransform::getIdentity();   // world pose now
    PoseStamp stamp;  // body colliders: object up to the body's object (statics: StaticEntry)
};

struct BodyRec : RecordTag {
    BodyRec() : RecordTag{Kind::Body} {}
    uint64_t id = 0;
    Rigidbody* rb = nullptr;
    std::weak_ptr<Component> alive;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> solids;    // compound children, by id
    std::vector<ColliderRec*> triggers;  // trigger volumes that ride along, by id
    PoseStamp stamp;
    std::vector<BodyUser*> users;
    bool inWorld = false;
    bool moveQueued = false;  // movePosition / moveRotation
    bool moved = false;       // kinematic: moved by movePosition in this step
    btTransform moveTarget = btTransform::getIdentity();
};

struct PairKey {
    uint64_t a = 0, b = 0;  // a < b
    static PairKey of(uint64_t x, uint64_t y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }
    auto operator<=>(const PairKey&) const = default;
};

struct PhysicsWorld::Impl {
    Impl(World& w, PhysicsWorld& owner);
    ~Impl();

    World& world;
    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    uint64_t nextId = 1;
    int64_t steps = 0;
    std::map<uint64_t, std::unique_ptr<ColliderRec>> colliders;
    // Colliders without a body, by id, with their objects beside them: checking hundreds of
    // them for moves each step then reads little more than the objects themselves.
    struct StaticEntry {
        uint64_t id;
        const Object* object;
        ColliderRec* rec;
        PoseStamp stamp;  // object to root
    };
    std::vector<StaticEntry> statics;
    std::map<uint64_t, std::unique_ptr<BodyRec>> bodies;
    std::map<PairKey, bool> activePairs;  // trigger contacts
    std::map<int, std::function<void(double)>> preSteps;
    int nextPreStep = 1;

    // --- records (PhysicsWorld.cpp) ---
    ColliderRec* collider(uint64_t id) const;
    ColliderRec* collider(const Collider& c) const;
    BodyRec* body(const Rigidbody& rb) const;
    BodyRec* findBodyFor(const Collider& c) const;
    btTransform colliderPose(const Collider& c) const;
    btTransform bodyFrame(const Rigidbody& rb) const;
    void attach(ColliderRec& rec, BodyRec* body);
    void detach(ColliderRec& rec);
    void rehome(ColliderRec& rec, BodyRec* body);
    void rebuildBody(BodyRec& b);
    void applyBodySettings(BodyRec& b);
    void addBodyToWorld(BodyRec& b);
    void removeBodyFromWorld(BodyRec& b);
    void syncStatics();
    void syncBodiesIn();
    void syncBodiesOut();
    void updateMovers();
    void teleportBody(BodyRec& b);
    void refreshBodyCollider(BodyRec& b, ColliderRec& c);

    // --- triggers (TriggerPass.cpp) ---
    struct TriggerEvent {
        enum class Kind { Enter, Stay, Exit } kind;
        PairKey key;
        std::shared_ptr<Component> a, b;  // the two colliders, kept alive through the calls
        ObjectRef aTargets[2], bTargets[2];
    };
    void triggerPass();
    TriggerEvent makeEvent(TriggerEvent::Kind kind, const ColliderRec& a,
                           const ColliderRec& b) const;
    // Ends every contact of a collider that is leaving; returns the exit calls to make.
    std::vector<TriggerEvent> takePairsOf(uint64_t colliderId);
    // Makes the calls of e; calls asked for while others are being made wait their turn, so
    // that an enter call switching a zone off still reaches everyone before its exit does.
    void deliver(const TriggerEvent& e);
    void deliverNow(const TriggerEvent& e);
    int delivering = 0;
    std::vector<TriggerEvent> waiting;
    bool overlapping(const ColliderRec& a, const ColliderRec& b);
    bool sweptThrough(const ColliderRec& mover, const ColliderRec& other);
    const btCollisionObject* bulletObject(const ColliderRec& c) const;

    // --- queries (Physics.cpp) ---
    bool rayCast(const Vec3& from, const Vec3& to, float length, RaycastHit& hit,
                 const QueryOptions& options);
    bool sphereCast(const Vec3& from, const Vec3& to, float radius, float length, RaycastHit& hit,
                    const QueryOptions& options);
    ColliderRec* colliderAt(const btCollisionObject* object, int childIndex) const;
};

}  // namespace bw
