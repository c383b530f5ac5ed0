/*
 * Picks the camera that renders and converts between world points and screen pixels. Both
 * conversions build on the same projection and view matrices, so they undo each other for points
 * in view. The candidates come from the enabled list that onEnable and onDisable maintain. No
 * matrix is cached, so each call follows the current transform, fields and screen size.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/EnabledList.h"

namespace bw {

Camera* Camera::main() {
    World* world = World::current();
    return world ? mainOf(*world) : nullptr;
}

Camera* Camera::mainOf(const World& world) {
    Camera* best = nullptr;
    for (Camera* c : EnabledList<Camera>::of(world)) {
        if (!best || c->depth > best->depth) best = c;  // first enabled wins a tie
    }
    return best;
}

float Camera::aspect() const {
    return float(Screen::width()) / float(Screen::height());
}

Mat4 Camera::viewMatrix() const {
    // Left-handed, as the game's coordinates are meant: x right, y up, z forward (into the
    // screen). The rotation numbers are the same either way; only the view mirrors.
    const Transform& t = transform();
    Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix(float aspectRatio) const {
    // Keeps zero or swapped clip distances from dividing by zero: near 0.3 with far 0.1 gives a
    // far plane at 0.301.
    float n = std::max(1e-4f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic) {
        // A size of 5 at aspect 2 shows an area 20 wide and 10 high.
        float h = orthographicSize, w = h * aspectRatio;
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspectRatio,
                                 n, f);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    Vec4 clip = projectionMatrix(aspect()) * viewMatrix() * Vec4(world, 1);
    // The returned z is read in the camera object's own space, because clip depth is not a linear
    // distance in perspective.
    Vec3 local = glm::inverse(transform().worldMatrix()) * Vec4(world, 1);
    // In perspective, w is zero for a point in the plane of the eye, which has no place on the
    // screen.
    if (clip.w == 0) return Vec3(0, 0, local.z);
    Vec3 ndc = Vec3(clip) / clip.w;
    // Maps -1..1 to pixels: 0.5 on a screen 1920 wide gives 0.75 * 1920 = 1440.
    return Vec3((ndc.x * 0.5f + 0.5f) * float(Screen::width()),
                (ndc.y * 0.5f + 0.5f) * float(Screen::height()), local.z);
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    Mat4 inv = glm::inverse(projectionMatrix(aspect()) * viewMatrix());
    Vec2 ndc(screen.x / float(Screen::width()) * 2 - 1, screen.y / float(Screen::height()) * 2 - 1);
    // Unprojects the pixel at both ends of the depth range, -1 for near and 1 for far. The ray
    // thus starts on the near plane, not at the eye, which also suits orthographic cameras.
    Vec4 a = inv * Vec4(ndc, -1, 1), b = inv * Vec4(ndc, 1, 1);
    Vec3 nearP = Vec3(a) / a.w, farP = Vec3(b) / b.w;
    return {nearP, glm::normalize(farP - nearP)};
}

void Camera::onEnable() {
    EnabledList<Camera>::add(this);
}
void Camera::onDisable() {
    EnabledList<Camera>::remove(this);
}

void Camera::reflect(ClassBuilder<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize);
}

}  // namespace bw
