#pragma once
// Vector, rotation and colour types shared by every module (glm underneath).
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline Quat quatFromEulerDegrees(const Vec3& deg) {
    return Quat(glm::radians(deg));
}
inline Vec3 eulerDegrees(const Quat& q) {
    return glm::degrees(glm::eulerAngles(q));
}
inline Quat identityQuat() {
    return Quat(1, 0, 0, 0);
}

}  // namespace bw
