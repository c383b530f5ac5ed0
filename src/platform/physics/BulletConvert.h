#pragma once
// Conversions between the engine's glm types and Bullet's, for the modules built on Bullet
// (physics, vehicle): only they have Bullet's headers on their include path.
#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"

namespace bw {

inline btVector3 toBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 toVec3(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(const Vec3& p, const Quat& q) {
    return btTransform(toBt(q), toBt(p));
}

}  // namespace bw
