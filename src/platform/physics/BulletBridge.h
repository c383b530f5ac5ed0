#pragma once
// What a module built on Bullet beside physics (the vehicle) may reach of a simulated body:
// its btRigidBody and world, a way to be told before the body goes, and which Bullet objects
// are trigger volumes. Only modules that link Bullet themselves can include this header; the
// records behind it stay in PhysicsInternals.h, inside this folder.
#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Rigidbody.h"

namespace bw {

// Something that holds on to a body's btRigidBody (the vehicle) and must let go first.
class BodyUser {
  public:
    virtual ~BodyUser() = default;
    virtual void bodyGone() = 0;
};

// The btRigidBody of rb, nullptr when rb is not simulated.
btRigidBody* bulletBody(const Rigidbody& rb);
btDiscreteDynamicsWorld* bulletWorld(const Rigidbody& rb);
void addBodyUser(const Rigidbody& rb, BodyUser* user);
void removeBodyUser(const Rigidbody& rb, BodyUser* user);
// True for trigger volumes: the vehicle's wheels do not stand on them.
bool isTriggerObject(const btCollisionObject* object);

}  // namespace bw
