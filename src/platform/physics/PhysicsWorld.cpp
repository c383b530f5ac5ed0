/*
 * Mirrors the colliders and rigidbodies of a World as Bullet objects and keeps both sides in
 * agreement around a fixed step. A collider without a body becomes a static object; under a body,
 * a solid one becomes a child of the body's compound shape and a trigger stays a separate object
 * carried along. Components hold a back pointer and an id, through which their records are found.
 * Poses flow in through syncStatics and syncBodiesIn, Bullet steps, then syncBodiesOut and
 * updateMovers carry the result back before triggerPass compares old and new poses. Changes of
 * shape, scale or home go through detach and attach.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsInternals.h"

namespace bw {

namespace {

// Registry behind of(). It holds plain pointers and owns nothing: the constructor enters a world
// and the destructor takes it out.
std::map<const World*, PhysicsWorld*>& worlds() {
    static std::map<const World*, PhysicsWorld*> m;
    return m;
}

// Compares by address and keeps the order of what remains. A pointer that is not in the list
// changes nothing.
template <class Rec>
void eraseRec(std::vector<Rec*>& v, const Rec* r) {
    v.erase(std::remove(v.begin(), v.end(), r), v.end());
}

// Keeps the list sorted by id, which is the order of registration, so the order does not depend on
// when a record was last re-attached. Inserting id 5 into 3, 9 gives 3, 5, 9.
template <class Rec>
void insertById(std::vector<Rec*>& v, Rec* r) {
    auto at = std::lower_bound(v.begin(), v.end(), r,
                               [](const Rec* x, const Rec* y) { return x->id < y->id; });
    v.insert(at, r);
}

// Unity-style drag d per second as Bullet's damping fraction per second.
btScalar damping(float drag) {
    // Bullet keeps (1 - damping)^t of the velocity after t seconds, so 1 - e^-d leaves e^(-d*t). A
    // drag of 1 gives about 0.632, which leaves about 37% of the speed after one second. A
    // negative drag is clamped to no damping.
    return btScalar(std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Lifetime
// ---------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(World& w, PhysicsWorld& o) : world(w), owner(o) {
    dynamics.setGravity(btVector3(0, btScalar(-9.81), 0));
    // Static colliders are taken to new poses one by one (syncStatics); refreshing every
    // bounding box on every step would cost more than the rest of the step.
    dynamics.setForceUpdateAllAabbs(false);
}

// Bullet's world holds raw pointers, so objects and bodies leave dynamics before the records that
// own them are cleared.
PhysicsWorld::Impl::~Impl() {
    // Colliders and bodies outliving the physics world (its hook was replaced) go back to
    // being plain components.
    for (auto& [id, b] : bodies) {
        // A copy, so that the loop holds even if a user changes the list from bodyGone.
        auto users = b->users;
        for (BodyUser* u : users)
            u->bodyGone();
        b->users.clear();
    }
    for (auto& [id, c] : colliders) {
        if (c->object) dynamics.removeCollisionObject(c->object.get());
        // The component may have been destroyed before its record; the collider pointer may be
        // followed only while alive has not expired.
        if (!c->alive.expired()) {
            c->collider->physics_ = nullptr;
            c->collider->physicsId_ = 0;
        }
    }
    for (auto& [id, b] : bodies) {
        if (b->inWorld) dynamics.removeRigidBody(b->body.get());
        if (!b->alive.expired()) {
            b->rb->physics_ = nullptr;
            b->rb->physicsId_ = 0;
        }
    }
    // Compound shapes point at the shapes owned by collider records, so this waits until the
    // bodies have left dynamics too.
    colliders.clear();
    bodies.clear();
}

// Components are gathered first and registered after the walk. Bodies go before colliders so that
// a collider finds its body on its first attach instead of starting as a static one and being
// rehomed.
PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world, *this)) {
    worlds()[&world] = this;
    std::vector<Rigidbody*> rbs;
    std::vector<Collider*> cols;
    world.forEachComponent([&](Component& c) {
        if (!c.isActiveAndEnabled()) return;
        if (auto* rb = dynamic_cast<Rigidbody*>(&c)) rbs.push_back(rb);
        if (auto* col = dynamic_cast<Collider*>(&c)) cols.push_back(col);
    });
    for (Rigidbody* rb : rbs)
        addBody(*rb);
    for (Collider* c : cols)
        addCollider(*c);
}

PhysicsWorld::~PhysicsWorld() {
    auto it = worlds().find(&impl_->world);
    // A newer PhysicsWorld for the same World overwrites the entry; the comparison keeps the older
    // one from erasing it.
    if (it != worlds().end() && it->second == this) worlds().erase(it);
    // Destroyed after the registry entry is gone, so bodyGone calls made from ~Impl no longer find
    // this physics world through of().
    impl_.reset();
}

PhysicsWorld* PhysicsWorld::of(const World& world) {
    auto it = worlds().find(&world);
    return it == worlds().end() ? nullptr : it->second;
}

PhysicsWorld* PhysicsWorld::current() {
    World* w = World::current();
    return w ? of(*w) : nullptr;
}

void installPhysics(World& world) {
    if (PhysicsWorld::of(world)) return;
    // The hook's copy of this pointer keeps the physics world alive, so replacing the hook
    // destroys it. It is shared because std::function needs a callable that can be copied.
    auto physics = std::make_shared<PhysicsWorld>(world);
    world.hooks().physicsStep = [physics](double dt) { physics->step(dt); };
}

int64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}
Vec3 PhysicsWorld::gravity() const {
    return toVec3(impl_->dynamics.getGravity());
}

// Bullet bodies carry their own gravity, so it is set again on each of them; those with gravity
// switched off or kinematic stay at zero.
void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->dynamics.setGravity(toBt(g));
    for (auto& [id, b] : impl_->bodies)
        impl_->applyBodySettings(*b);
}

size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}
size_t PhysicsWorld::triggerContactCount() const {
    return impl_->activePairs.size();
}

int PhysicsWorld::addPreStep(std::function<void(double)> fn) {
    // Ids come from a counter and are not reused, so an old id cannot remove a later listener.
    int id = impl_->nextPreStep++;
    impl_->preSteps[id] = std::move(fn);
    return id;
}

void PhysicsWorld::removePreStep(int id) {
    impl_->preSteps.erase(id);
}

// ---------------------------------------------------------------------------------------
// Poses
// ---------------------------------------------------------------------------------------

btTransform PhysicsWorld::Impl::colliderPose(const Collider& c) const {
    // The pose holds position and rotation only. Scale is built into the shape by attach, which is
    // why a change of scale needs a new shape.
    const Transform& t = c.gameObject()->transform();
    return toBt(t.transformPoint(c.center()), t.rotation());
}

// Bullet places a body by its centre of mass, so the object's pose is shifted by that offset along
// its own axes. An unrotated object at (10, 0, 0) with centre (0, -0.5, 0) gives a frame at (10,
// -0.5, 0).
btTransform PhysicsWorld::Impl::bodyFrame(const Rigidbody& rb) const {
    const Transform& t = rb.gameObject()->transform();
    btTransform frame = toBt(t.position(), t.rotation());
    return frame * btTransform(btQuaternion::getIdentity(), toBt(rb.centerOfMass()));
}

// ---------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------

ColliderRec* PhysicsWorld::Impl::collider(uint64_t id) const {
    auto it = colliders.find(id);
    return it == colliders.end() ? nullptr : it->second.get();
}

// Ids are unique only within one PhysicsWorld, so the owner is checked before the id is looked up.
ColliderRec* PhysicsWorld::Impl::collider(const Collider& c) const {
    return c.physics_ == &owner ? collider(c.physicsId_) : nullptr;
}

BodyRec* PhysicsWorld::Impl::body(const Rigidbody& rb) const {
    if (rb.physics_ != &owner) return nullptr;
    auto it = bodies.find(rb.physicsId_);
    return it == bodies.end() ? nullptr : it->second.get();
}

// Walks from the collider's own object towards the root and takes the nearest body registered
// here. A body that is disabled or being destroyed is passed over, so the collider falls to the
// next one further up, or to none.
BodyRec* PhysicsWorld::Impl::findBodyFor(const Collider& c) const {
    for (const Object* o = c.gameObject(); o; o = o->parent()) {
        for (const auto& comp : o->components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (!rb || rb->destroyed()) continue;
            if (BodyRec* b = body(*rb)) return b;
        }
    }
    return nullptr;
}

// Builds the shape and gives the record one of three homes: static object, trigger object on a
// body, or child of a body's compound. The record must be new or detached. The first two return
// early; the third ends in rebuildBody.
void PhysicsWorld::Impl::attach(ColliderRec& rec, BodyRec* b) {
    Collider& c = *rec.collider;
    Object& obj = *c.gameObject();
    rec.body = b;
    rec.trigger = c.isTrigger();
    rec.builtScale = glm::abs(obj.transform().lossyScale());
    // Only a solid collider without a body may do without a convex shape.
    bool needConvex = b != nullptr || rec.trigger;
    rec.shape = buildShape(c.shape(), rec.builtScale, needConvex);
    if (!rec.shape.meshBuilt) {
        logError(std::string(c.className()) + " on '" + obj.path() +
                 "': " + rec.shape.meshBuilt.error());
    }
    // Equal poses mean there is no path to sweep, so a collider does not seem to have travelled
    // from an earlier home.
    rec.curr = rec.prev = colliderPose(c);
    if (b) {
        // Chosen so that frame * local gives the collider's pose back. Without rotation, a frame
        // at (10, 0, 0) and a collider at (12, 1, 0) give a local offset of (2, 1, 0).
        rec.local = bodyFrame(*b->rb).inverse() * rec.curr;
        rec.stamp.capture(obj, b->rb->gameObject());
    }
    // Bullet's no-contact-response flag belongs to a whole object, not to a child shape, so a
    // trigger on a body cannot be part of the compound.
    if (!b || rec.trigger) {
        rec.object = std::make_unique<btCollisionObject>();
        rec.object->setCollisionShape(rec.shape.shape.get());
        rec.object->setWorldTransform(rec.curr);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rec.object->setCollisionFlags(flags);
        // Stored as the base that both record kinds share, because a void pointer has to be cast
        // back to the type it was stored from.
        rec.object->setUserPointer(static_cast<RecordTag*>(&rec));
        rec.object->setActivationState(ISLAND_SLEEPING);  // not refreshed by Bullet: we move it
        int group = rec.trigger ? kGroupTrigger : kGroupStatic;
        // Bullet's default filter needs both sides to accept each other, so a mask of 0 keeps
        // triggers out of its broadphase pairs.
        int mask = rec.trigger ? 0 : kGroupDynamic;
        dynamics.addCollisionObject(rec.object.get(), group, mask);
        if (b) insertById(b->triggers, &rec);
        if (!b) {
            StaticEntry e{rec.id, &obj, &rec, {}};
            e.stamp.capture(obj);
            auto at = std::lower_bound(
                statics.begin(), statics.end(), e,
                [](const StaticEntry& x, const StaticEntry& y) { return x.id < y.id; });
            statics.insert(at, e);
        }
        return;
    }
    // rebuildBody also sets childIndex, which is how detach recognises a solid.
    insertById(b->solids, &rec);
    rebuildBody(*b);
}

// Undoes attach for whichever of the three homes the record has. The record itself stays in
// colliders and can be attached again.
void PhysicsWorld::Impl::detach(ColliderRec& rec) {
    if (rec.object) {
        dynamics.removeCollisionObject(rec.object.get());
        rec.object.reset();
    }
    if (BodyRec* b = rec.body) {
        if (rec.childIndex >= 0) {
            // The body gets a compound without this shape before a later attach replaces the
            // shape, since compounds hold only raw pointers to their children.
            eraseRec(b->solids, &rec);
            rec.childIndex = -1;
            rebuildBody(*b);
        } else {
            eraseRec(b->triggers, &rec);
        }
    } else {
        std::erase_if(statics, [&](const StaticEntry& e) { return e.rec == &rec; });
    }
    rec.body = nullptr;
}

// Does nothing when the record already has this home. A null body can mean static or not attached
// at all, so the object and child index are checked as well.
void PhysicsWorld::Impl::rehome(ColliderRec& rec, BodyRec* b) {
    // Contacts are kept: the next trigger pass ends those the new home no longer has.
    if (rec.body == b && (rec.object || rec.childIndex >= 0)) return;
    detach(rec);
    attach(rec, b);
}

// Swaps in a new compound made from solids while the body is out of the world, then lets it in
// again so that Bullet starts with fresh bounds and contacts. A child's index equals its place in
// solids.
void PhysicsWorld::Impl::rebuildBody(BodyRec& b) {
    if (b.inWorld) removeBodyFromWorld(b);
    auto compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
    for (size_t i = 0; i < b.solids.size(); ++i) {
        compound->addChildShape(b.solids[i]->local, b.solids[i]->shape.shape.get());
        b.solids[i]->childIndex = int(i);
    }
    // The body must point at the new shape before the assignment below frees the old one.
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    applyBodySettings(b);
    addBodyToWorld(b);
}

void PhysicsWorld::Impl::applyBodySettings(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    bool kinematic = rb.isKinematic_;
    // Bullet takes a mass of 0 to mean immovable, which suits a kinematic body. For the others the
    // floor keeps a mass of 0 from having that effect: it becomes 0.0001.
    btScalar mass = kinematic ? 0 : btScalar(std::max(1e-4f, rb.mass_));
    btVector3 inertia(0, 0, 0);
    if (!kinematic && !b.solids.empty()) b.compound->calculateLocalInertia(mass, inertia);
    // Without solids there is no shape to derive inertia from, and zero inertia would make the
    // body impossible to turn. This is a solid sphere of radius 1, 2/5 of the mass: mass 10 gives
    // 4 on each axis.
    if (!kinematic && b.solids.empty()) inertia = btVector3(mass, mass, mass) * btScalar(0.4);
    body.setMassProps(mass, inertia);
    int flags = body.getCollisionFlags();
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    }
    body.setCollisionFlags(flags);
    body.setDamping(damping(rb.drag_), damping(rb.angularDrag_));
    body.setAngularFactor(rb.freezeRotation_ ? 0 : 1);
    if (rb.useGravity_ && !kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(dynamics.getGravity());
    } else {
        // Without this flag, adding a dynamic body to the world would give it the world's gravity
        // again and undo the zero set below.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // Bullet's world-space inertia is derived from the local inertia set above and the present
    // rotation.
    body.updateInertiaTensor();
    if (kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
    }
}

// Kinematic bodies meet only dynamic ones; dynamic bodies meet static, dynamic and kinematic ones.
// Bullet takes group and mask on entry, so a later change needs the body removed and added again.
void PhysicsWorld::Impl::addBodyToWorld(BodyRec& b) {
    bool kinematic = b.rb->isKinematic_;
    int group = kinematic ? kGroupKinematic : kGroupDynamic;
    int mask = kinematic ? kGroupDynamic : (kGroupStatic | kGroupDynamic | kGroupKinematic);
    dynamics.addRigidBody(b.body.get(), group, mask);
    // Sleeping bodies would stop reporting trigger contacts; a game this size never needs it.
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    b.inWorld = true;
}

void PhysicsWorld::Impl::removeBodyFromWorld(BodyRec& b) {
    dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// ---------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    // A collider that is already registered, or sits on no object, is left alone.
    if (c.physics_ || !c.gameObject()) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->id = impl_->nextId++;
    rec->collider = &c;
    rec->alive = c.sharedFromThis();
    c.physics_ = this;
    c.physicsId_ = rec->id;
    // The unique_ptr is moved into the map on the next line, but the record keeps its address, so
    // this reference stays valid.
    ColliderRec& r = *rec;
    impl_->colliders.emplace(r.id, std::move(rec));
    impl_->attach(r, impl_->findBodyFor(c));
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderRec* rec = impl_->collider(c);
    if (!rec) return;
    // The exit calls go out once the collider is fully gone, so that whatever they do sees a
    // consistent world (they may switch off more colliders).
    auto exits = impl_->takePairsOf(rec->id);
    impl_->detach(*rec);
    c.physics_ = nullptr;
    c.physicsId_ = 0;
    impl_->colliders.erase(rec->id);
    for (const auto& e : exits)
        impl_->deliver(e);
}

// Takes the collider out and puts it back, so attach reads its shape and trigger setting afresh.
// The body is noted first because detach clears it, and rehome would not do because it returns
// early for an unchanged body.
void PhysicsWorld::colliderShapeChanged(Collider& c) {
    ColliderRec* rec = impl_->collider(c);
    if (!rec) return;
    BodyRec* b = rec->body;
    impl_->detach(*rec);
    impl_->attach(*rec, b);
}

Rigidbody* PhysicsWorld::attachedRigidbody(const Collider& c) const {
    ColliderRec* rec = impl_->collider(c);
    return rec && rec->body ? rec->body->rb : nullptr;
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.physics_ || !rb.gameObject()) return;
    Impl& I = *impl_;
    auto rec = std::make_unique<BodyRec>();
    rec->id = I.nextId++;
    rec->rb = &rb;
    rec->alive = rb.sharedFromThis();
    rb.physics_ = this;
    rb.physicsId_ = rec->id;
    // Starts empty: colliders join through rehome below, and each solid one rebuilds the compound.
    rec->compound = std::make_unique<btCompoundShape>(true, 0);
    // The mass of 1 is replaced by applyBodySettings. There is no motion state, because
    // syncBodiesOut reads poses straight from the body.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rec->compound.get());
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserPointer(static_cast<RecordTag*>(rec.get()));
    rec->body->setCenterOfMassTransform(I.bodyFrame(rb));
    rec->stamp.capture(*rb.gameObject());
    BodyRec& b = *rec;
    I.bodies.emplace(b.id, std::move(rec));
    I.applyBodySettings(b);
    // Puts back the velocities that removeBody saved or that were set while the body was not
    // simulated.
    if (!rb.isKinematic_) {
        b.body->setLinearVelocity(toBt(rb.velocity_));
        b.body->setAngularVelocity(toBt(rb.angularVelocity_));
    }
    I.addBodyToWorld(b);
    // Colliders at or below this body now ride with it.
    std::vector<ColliderRec*> moving;
    for (auto& [id, c] : I.colliders) {
        // Being below this object is not enough: a collider that has another registered body
        // nearer to it stays with that one.
        if (c->collider->gameObject()->isDescendantOf(rb.gameObject()) &&
            I.findBodyFor(*c->collider) == &b) {
            moving.push_back(c.get());
        }
    }
    for (ColliderRec* c : moving)
        I.rehome(*c, &b);
}

// Users are told while the body still exists, and its velocities are saved for a later addBody.
// Riders then move to the next registered body up the hierarchy or become static.
void PhysicsWorld::removeBody(Rigidbody& rb) {
    Impl& I = *impl_;
    BodyRec* b = I.body(rb);
    if (!b) return;
    auto users = b->users;
    for (BodyUser* u : users)
        u->bodyGone();
    b->users.clear();
    rb.velocity_ = toVec3(b->body->getLinearVelocity());
    rb.angularVelocity_ = toVec3(b->body->getAngularVelocity());
    rb.physics_ = nullptr;  // from here on findBodyFor looks past this body
    rb.physicsId_ = 0;
    // A copy, since detach erases from the lists it was made from.
    std::vector<ColliderRec*> riders = b->solids;
    riders.insert(riders.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderRec* c : riders)
        I.detach(*c);
    // Must follow the loop above: detaching a solid runs rebuildBody, which puts the body back
    // into the world.
    if (b->inWorld) I.removeBodyFromWorld(*b);
    for (ColliderRec* c : riders)
        I.attach(*c, I.findBodyFor(*c->collider));
    I.bodies.erase(b->id);
}

void PhysicsWorld::bodySettingsChanged(Rigidbody& rb) {
    BodyRec* b = impl_->body(rb);
    if (!b) return;
    // Groups and masks change with kinematic: re-entering the broadphase applies them.
    impl_->removeBodyFromWorld(*b);
    impl_->applyBodySettings(*b);
    impl_->addBodyToWorld(*b);
}

// ---------------------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------------------

void PhysicsWorld::step(double dt) {
    Impl& I = *impl_;
    ++I.steps;
    // Poses come in before the listeners run, so their forces meet bodies at the places game code
    // gave them.
    I.syncStatics();
    I.syncBodiesIn();
    auto listeners = I.preSteps;  // a listener may remove itself
    for (auto& [id, fn] : listeners) {
        // Skips a listener that an earlier one removed during this step. One added during the step
        // is not in the copy and first runs on the next.
        if (I.preSteps.count(id)) fn(dt);
    }
    // With 0 as the substep limit Bullet takes one step of exactly dt, without its own time
    // accumulator or interpolation.
    I.dynamics.stepSimulation(btScalar(dt), 0, btScalar(dt));
    I.syncBodiesOut();
    I.updateMovers();
    I.triggerPass();
    // The poses reached now are where the next step's sweep starts, so this must come after
    // triggerPass. Static colliders need no such copy, as attach and syncStatics already set both
    // poses equal.
    for (auto& [id, b] : I.bodies) {
        for (ColliderRec* c : b->solids)
            c->prev = c->curr;
        for (ColliderRec* c : b->triggers)
            c->prev = c->curr;
    }
}

void PhysicsWorld::syncTransforms() {
    impl_->syncStatics();
    impl_->syncBodiesIn();
    impl_->updateMovers();
}

void PhysicsWorld::Impl::syncStatics() {
    // Re-attaching edits statics, so rescaled colliders wait until the loop over that list is
    // done.
    std::vector<ColliderRec*> rescaled;
    for (StaticEntry& e : statics) {
        if (e.stamp.matches(*e.object)) continue;
        ColliderRec* c = e.rec;
        const Object& obj = *e.object;
        // Sizes are compared without sign, as in attach: going from 2 to -2 does not rebuild the
        // shape.
        if (glm::abs(obj.transform().lossyScale()) != c->builtScale) {
            rescaled.push_back(c);
            continue;
        }
        c->curr = c->prev = colliderPose(*c->collider);
        c->object->setWorldTransform(c->curr);
        // Automatic refresh of resting objects' bounds is switched off, so without this call
        // Bullet would go on looking for the collider at its old place.
        dynamics.updateSingleAabb(c->object.get());
        e.stamp.capture(obj);
    }
    for (ColliderRec* c : rescaled) {
        detach(*c);
        attach(*c, nullptr);
    }
}

// Takes the body to its object's pose and leaves its velocity as it is. The new stamp keeps the
// next sync from seeing the same move again.
void PhysicsWorld::Impl::teleportBody(BodyRec& b) {
    btTransform target = bodyFrame(*b.rb);
    b.body->setCenterOfMassTransform(target);
    b.body->setInterpolationWorldTransform(target);  // a kinematic body gains no speed from it
    if (b.inWorld) dynamics.updateSingleAabb(b.body.get());
    b.stamp.capture(*b.rb->gameObject());
    btTransform frame = b.body->getWorldTransform();
    // No sweep across a teleport: the body did not travel the distance in between.
    for (ColliderRec* c : b.solids)
        c->prev = c->curr = frame * c->local;
    for (ColliderRec* c : b.triggers)
        c->prev = c->curr = frame * c->local;
}

void PhysicsWorld::Impl::refreshBodyCollider(BodyRec& b, ColliderRec& c) {
    Object& obj = *c.collider->gameObject();
    if (glm::abs(obj.transform().lossyScale()) != c.builtScale) {
        // Going by way of no body forces a new shape, because rehome returns at once when the body
        // is unchanged.
        rehome(c, nullptr);
        rehome(c, &b);
        return;
    }
    c.local = bodyFrame(*b.rb).inverse() * colliderPose(*c.collider);
    c.stamp.capture(obj, b.rb->gameObject());
    // A moved solid only needs its child transform changed. A trigger has no child index;
    // updateMovers places it.
    if (c.childIndex >= 0) b.compound->updateChildTransform(c.childIndex, c.local);
}

// Colliders moved relative to their body are handled first, then a moved body, then a queued move,
// which therefore wins over a teleport in the same step.
void PhysicsWorld::Impl::syncBodiesIn() {
    for (auto& [id, bp] : bodies) {
        BodyRec& b = *bp;
        Object& obj = *b.rb->gameObject();
        // Collected first, because refreshing a rescaled collider changes solids or triggers. The
        // stamps stop at the body's object, so moving the body itself does not mark its colliders.
        std::vector<ColliderRec*> moved;
        for (ColliderRec* c : b.solids) {
            if (!c->stamp.matches(*c->collider->gameObject(), &obj)) moved.push_back(c);
        }
        for (ColliderRec* c : b.triggers) {
            if (!c->stamp.matches(*c->collider->gameObject(), &obj)) moved.push_back(c);
        }
        for (ColliderRec* c : moved)
            refreshBodyCollider(b, *c);
        if (!b.stamp.matches(obj)) teleportBody(b);
        // Tells syncBodiesOut that a kinematic body was moved this step and has to be written
        // back.
        b.moved = b.moveQueued;
        if (b.moveQueued) {
            b.moveQueued = false;
            b.body->setWorldTransform(b.moveTarget);  // Bullet derives the velocity from the move
        }
    }
}

void PhysicsWorld::Impl::syncBodiesOut() {
    for (auto& [id, bp] : bodies) {
        BodyRec& b = *bp;
        Rigidbody& rb = *b.rb;
        Object& obj = *rb.gameObject();
        // A kinematic body only moves when told to; its object keeps its pose exactly.
        if (rb.isKinematic_ && !b.moved) continue;
        // Reverses bodyFrame: a frame at (10, -0.5, 0) with centre (0, -0.5, 0) and no rotation
        // puts the object at (10, 0, 0).
        btTransform frame = b.body->getWorldTransform();
        btTransform objectPose =
            frame * btTransform(btQuaternion::getIdentity(), toBt(-rb.centerOfMass_));
        obj.transform().setPosition(toVec3(objectPose.getOrigin()));
        obj.transform().setRotation(toQuat(objectPose.getRotation()));
        // Without a new stamp the next step would take this write for a move by game code and
        // teleport the body.
        b.stamp.capture(obj);
    }
}

// Solids move inside the compound, so only their recorded pose is updated; triggers are objects of
// their own and must be moved in Bullet too. prev is left alone for triggerPass to compare with.
void PhysicsWorld::Impl::updateMovers() {
    for (auto& [id, bp] : bodies) {
        BodyRec& b = *bp;
        if (b.inWorld) dynamics.updateSingleAabb(b.body.get());
        btTransform frame = b.body->getWorldTransform();
        for (ColliderRec* c : b.solids)
            c->curr = frame * c->local;
        for (ColliderRec* c : b.triggers) {
            c->curr = frame * c->local;
            c->object->setWorldTransform(c->curr);
            dynamics.updateSingleAabb(c->object.get());
        }
    }
}

// ---------------------------------------------------------------------------------------
// Access for the vehicle
// ---------------------------------------------------------------------------------------

btRigidBody* bulletBody(const Rigidbody& rb) {
    // Null when the component has no object, its world has no physics, or the body is not
    // registered.
    PhysicsWorld* pw = rb.gameObject() ? PhysicsWorld::of(rb.gameObject()->world()) : nullptr;
    BodyRec* b = pw ? pw->impl().body(rb) : nullptr;
    return b ? b->body.get() : nullptr;
}

btDiscreteDynamicsWorld* bulletWorld(const Rigidbody& rb) {
    PhysicsWorld* pw = rb.gameObject() ? PhysicsWorld::of(rb.gameObject()->world()) : nullptr;
    return pw ? &pw->impl().dynamics : nullptr;
}

// The list keeps plain pointers, so a user has to be removed before it is destroyed unless
// bodyGone has already been called. For an unregistered body nothing is stored.
void addBodyUser(const Rigidbody& rb, BodyUser* user) {
    PhysicsWorld* pw = rb.gameObject() ? PhysicsWorld::of(rb.gameObject()->world()) : nullptr;
    if (BodyRec* b = pw ? pw->impl().body(rb) : nullptr) b->users.push_back(user);
}

void removeBodyUser(const Rigidbody& rb, BodyUser* user) {
    PhysicsWorld* pw = rb.gameObject() ? PhysicsWorld::of(rb.gameObject()->world()) : nullptr;
    if (BodyRec* b = pw ? pw->impl().body(rb) : nullptr) eraseRec(b->users, user);
}

}  // namespace bw
