// Trigger contacts. After each step, every collider that rides on a body (the movers) looks
// for triggers near it, or for solid colliders near it when it is a trigger itself. A pair
// is in contact when the shapes overlap now; a pair that does not overlap now, did not
// overlap at the last pass and whose mover's shape swept through the other during the step
// (a fast bus through a thin zone) gets an enter and an exit in this pass. Static-static
// pairs are never tested: a zone lying on the road is not "inside" the road.
#include <algorithm>
#include <set>

#include "platform/core/World.h"
#include "platform/physics/PhysicsInternals.h"

namespace bw {

namespace {

struct CollectObjects : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Records whether any contact point is a penetration; separated closest points (which some
// algorithms report within a small margin) do not count.
class PenetrationResult : public btManifoldResult {
  public:
    PenetrationResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b) {
        m_closestPointDistanceThreshold = 0;
    }
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth < 0) hit = true;
    }
    bool hit = false;
};

struct AnyConvexHit : btCollisionWorld::ConvexResultCallback {
    bool hit = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        hit = true;
        return r.m_hitFraction;
    }
};

// Exact overlap tests for the shapes zones and buses are made of, far cheaper than Bullet's
// general penetration solver (which also works out how deep, which a trigger never needs).
// Touching faces do not overlap. 1: overlap, 0: apart, -1: not a pair handled here.
bool boxesOverlap(const btBoxShape& a, const btTransform& ta, const btBoxShape& b,
                  const btTransform& tb) {
    btVector3 ea = a.getHalfExtentsWithMargin(), eb = b.getHalfExtentsWithMargin();
    const btMatrix3x3 &ba = ta.getBasis(), &bb = tb.getBasis();
    btVector3 au[3] = {ba.getColumn(0), ba.getColumn(1), ba.getColumn(2)};
    btVector3 bu[3] = {bb.getColumn(0), bb.getColumn(1), bb.getColumn(2)};
    btVector3 d = tb.getOrigin() - ta.getOrigin();
    btScalar r[3][3], absR[3][3], t[3];
    for (int i = 0; i < 3; ++i) {
        t[i] = d.dot(au[i]);
        for (int j = 0; j < 3; ++j) {
            r[i][j] = au[i].dot(bu[j]);
            absR[i][j] = btFabs(r[i][j]) + btScalar(1e-6);  // parallel edges give a zero cross axis
        }
    }
    for (int i = 0; i < 3; ++i) {
        btScalar rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (btFabs(t[i]) >= ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        btScalar ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (btFabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >= ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            btScalar ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            btScalar rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (btFabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) >= ra + rb) return false;
        }
    }
    return true;
}

bool sphereBoxOverlap(const btSphereShape& s, const btTransform& ts, const btBoxShape& b,
                      const btTransform& tb) {
    btVector3 e = b.getHalfExtentsWithMargin();
    btVector3 c = tb.invXform(ts.getOrigin());
    btVector3 nearest(btClamped(c.x(), -e.x(), e.x()), btClamped(c.y(), -e.y(), e.y()),
                      btClamped(c.z(), -e.z(), e.z()));
    return (c - nearest).length2() < s.getRadius() * s.getRadius();
}

int quickOverlap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b,
                 const btTransform& tb) {
    int ka = a->getShapeType(), kb = b->getShapeType();
    if (ka == BOX_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE) {
        return boxesOverlap(*static_cast<const btBoxShape*>(a), ta,
                            *static_cast<const btBoxShape*>(b), tb);
    }
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE) {
        btScalar r = static_cast<const btSphereShape*>(a)->getRadius() +
                     static_cast<const btSphereShape*>(b)->getRadius();
        return (ta.getOrigin() - tb.getOrigin()).length2() < r * r;
    }
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE) {
        return sphereBoxOverlap(*static_cast<const btSphereShape*>(a), ta,
                                *static_cast<const btBoxShape*>(b), tb);
    }
    if (ka == BOX_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE) {
        return sphereBoxOverlap(*static_cast<const btSphereShape*>(b), tb,
                                *static_cast<const btBoxShape*>(a), ta);
    }
    return -1;
}

void sweptAabb(const ColliderRec& c, btVector3& lo, btVector3& hi) {
    btVector3 lo2, hi2;
    c.shape.shape->getAabb(c.prev, lo, hi);
    c.shape.shape->getAabb(c.curr, lo2, hi2);
    lo.setMin(lo2);
    hi.setMax(hi2);
}

}  // namespace

const btCollisionObject* PhysicsWorld::Impl::bulletObject(const ColliderRec& c) const {
    return c.object ? c.object.get() : static_cast<const btCollisionObject*>(c.body->body.get());
}

bool PhysicsWorld::Impl::overlapping(const ColliderRec& a, const ColliderRec& b) {
    int quick = quickOverlap(a.shape.shape.get(), a.curr, b.shape.shape.get(), b.curr);
    if (quick >= 0) return quick == 1;
    btCollisionObjectWrapper wa(nullptr, a.shape.shape.get(), bulletObject(a), a.curr, -1,
                                a.childIndex);
    btCollisionObjectWrapper wb(nullptr, b.shape.shape.get(), bulletObject(b), b.curr, -1,
                                b.childIndex);
    btCollisionAlgorithm* algorithm =
        dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (!algorithm) return false;
    PenetrationResult result(&wa, &wb);
    algorithm->processCollision(&wa, &wb, dynamics.getDispatchInfo(), &result);
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return result.hit;
}

bool PhysicsWorld::Impl::sweptThrough(const ColliderRec& mover, const ColliderRec& other) {
    if (mover.prev == mover.curr || !mover.shape.shape->isConvex()) return false;
    AnyConvexHit hit;
    btCollisionWorld::objectQuerySingle(static_cast<const btConvexShape*>(mover.shape.shape.get()),
                                        mover.prev, mover.curr,
                                        const_cast<btCollisionObject*>(bulletObject(other)),
                                        other.shape.shape.get(), other.curr, hit, 0);
    return hit.hit;
}

PhysicsWorld::Impl::TriggerEvent PhysicsWorld::Impl::makeEvent(TriggerEvent::Kind kind,
                                                               const ColliderRec& a,
                                                               const ColliderRec& b) const {
    TriggerEvent e{kind, PairKey::of(a.id, b.id), a.alive.lock(), b.alive.lock(), {}, {}};
    e.aTargets[0] = ObjectRef(a.collider->gameObject());
    if (a.body) e.aTargets[1] = ObjectRef(a.body->rb->gameObject());
    e.bTargets[0] = ObjectRef(b.collider->gameObject());
    if (b.body) e.bTargets[1] = ObjectRef(b.body->rb->gameObject());
    return e;
}

void PhysicsWorld::Impl::deliver(const TriggerEvent& e) {
    if (delivering > 0) {
        waiting.push_back(e);
        return;
    }
    ++delivering;
    deliverNow(e);
    for (size_t i = 0; i < waiting.size(); ++i) {
        TriggerEvent next = waiting[i];  // the list may grow while this one is delivered
        deliverNow(next);
    }
    waiting.clear();
    --delivering;
}

void PhysicsWorld::Impl::deliverNow(const TriggerEvent& e) {
    if (!e.a || !e.b) return;
    // The calls go to the collider's object and to the object of the body it rides on, as a
    // bus's script sits on the bus while its collider may sit on a child.
    auto callAll = [&](const ObjectRef(&targets)[2], Collider& other) {
        Object* first = targets[0].get();
        for (int i = 0; i < 2; ++i) {
            Object* o = targets[i].get();
            if (!o || (i == 1 && o == first) || !o->activeInHierarchy()) continue;
            auto components = o->components();
            for (const auto& c : components) {
                if (c->destroyed() || !c->isActiveAndEnabled()) continue;
                switch (e.kind) {
                    case TriggerEvent::Kind::Enter:
                        c->onTriggerEnter(other);
                        break;
                    case TriggerEvent::Kind::Stay:
                        c->onTriggerStay(other);
                        break;
                    case TriggerEvent::Kind::Exit:
                        c->onTriggerExit(other);
                        break;
                }
            }
        }
    };
    callAll(e.aTargets, static_cast<Collider&>(*e.b));
    callAll(e.bTargets, static_cast<Collider&>(*e.a));
}

std::vector<PhysicsWorld::Impl::TriggerEvent> PhysicsWorld::Impl::takePairsOf(uint64_t id) {
    std::vector<TriggerEvent> exits;
    for (auto it = activePairs.begin(); it != activePairs.end();) {
        const PairKey& k = it->first;
        if (k.a != id && k.b != id) {
            ++it;
            continue;
        }
        ColliderRec* a = collider(k.a);
        ColliderRec* b = collider(k.b);
        if (a && b) exits.push_back(makeEvent(TriggerEvent::Kind::Exit, *a, *b));
        it = activePairs.erase(it);
    }
    return exits;
}

void PhysicsWorld::Impl::triggerPass() {
    std::set<PairKey> tested;
    std::vector<PairKey> touching, sweptPairs;
    CollectObjects near;
    auto test = [&](ColliderRec& mover, ColliderRec& other) {
        if (&mover == &other || (other.body && other.body == mover.body)) return;
        if (!mover.trigger && !other.trigger) return;
        PairKey k = PairKey::of(mover.id, other.id);
        if (!tested.insert(k).second) return;
        if (overlapping(mover, other)) {
            touching.push_back(k);
        } else if (!activePairs.count(k) &&
                   (sweptThrough(mover, other) || (other.body && sweptThrough(other, mover)))) {
            sweptPairs.push_back(k);
        }
    };
    auto testMover = [&](ColliderRec& mover) {
        btVector3 lo, hi;
        sweptAabb(mover, lo, hi);
        near.found.clear();
        broadphase.aabbTest(lo, hi, near);
        for (const btCollisionObject* o : near.found) {
            auto* tag = static_cast<RecordTag*>(o->getUserPointer());
            if (!tag) continue;
            if (tag->kind == RecordTag::Kind::Collider) {
                test(mover, *static_cast<ColliderRec*>(tag));
            } else {
                for (ColliderRec* s : static_cast<BodyRec*>(tag)->solids)
                    test(mover, *s);
            }
        }
    };
    for (auto& [id, b] : bodies) {
        for (ColliderRec* m : b->solids)
            testMover(*m);
        for (ColliderRec* m : b->triggers)
            testMover(*m);
    }
    std::sort(touching.begin(), touching.end());
    std::sort(sweptPairs.begin(), sweptPairs.end());

    // Exits first, so a bus going from one zone into the next leaves before it enters.
    std::vector<TriggerEvent> exits;
    std::vector<PairKey> staying;
    for (auto it = activePairs.begin(); it != activePairs.end();) {
        if (std::binary_search(touching.begin(), touching.end(), it->first)) {
            staying.push_back(it->first);
            ++it;
            continue;
        }
        ColliderRec* a = collider(it->first.a);
        ColliderRec* b = collider(it->first.b);
        if (a && b) exits.push_back(makeEvent(TriggerEvent::Kind::Exit, *a, *b));
        it = activePairs.erase(it);
    }
    for (const auto& e : exits)
        deliver(e);

    // Each call may switch colliders off (which ends their contacts at once), so every pair
    // is looked up again just before its call.
    auto enter = [&](const PairKey& k) {
        ColliderRec* a = collider(k.a);
        ColliderRec* b = collider(k.b);
        if (!a || !b || activePairs.count(k)) return false;
        activePairs[k] = true;
        deliver(makeEvent(TriggerEvent::Kind::Enter, *a, *b));
        return true;
    };
    for (const PairKey& k : touching) {
        if (!std::binary_search(staying.begin(), staying.end(), k)) enter(k);
    }
    for (const PairKey& k : sweptPairs) {
        if (!enter(k) || !activePairs.erase(k)) continue;
        ColliderRec* a = collider(k.a);
        ColliderRec* b = collider(k.b);
        if (a && b) deliver(makeEvent(TriggerEvent::Kind::Exit, *a, *b));
    }
    for (const PairKey& k : staying) {
        ColliderRec* a = collider(k.a);
        ColliderRec* b = collider(k.b);
        if (a && b && activePairs.count(k)) deliver(makeEvent(TriggerEvent::Kind::Stay, *a, *b));
    }
}

bool isTriggerObject(const btCollisionObject* object) {
    auto* tag = object ? static_cast<const RecordTag*>(object->getUserPointer()) : nullptr;
    return tag && tag->kind == RecordTag::Kind::Collider &&
           static_cast<const ColliderRec*>(tag)->trigger;
}

}  // namespace bw
