/*
 * Turns the object's transform and the lens fields into the two matrices a mirror is drawn with,
 * and keeps the component in the enabled list from onEnable to onDisable.
 */
#include "platform/render/MirrorCamera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/EnabledList.h"

namespace bw {

Mat4 MirrorCamera::viewMatrix() const {
    const Transform& t = transform();
    Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 MirrorCamera::projectionMatrix() const {
    float aspect = float(std::max(1, width)) / float(std::max(1, height));
    // The limits keep the matrix finite: an angle of 0 or 180 degrees has no usable tangent, and
    // equal planes would divide by zero.
    Mat4 p = glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect,
                                   std::max(0.01f, nearClipPlane),
                                   std::max(nearClipPlane + 0.1f, farClipPlane));
    // Negates x after projection. This also turns the winding of triangles on screen, which face
    // culling has to allow for.
    return glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)) * p;
}

void MirrorCamera::onEnable() {
    EnabledList<MirrorCamera>::add(this);
}
void MirrorCamera::onDisable() {
    EnabledList<MirrorCamera>::remove(this);
}

void MirrorCamera::reflect(ClassBuilder<MirrorCamera>& c) {
    c.field("texture", &MirrorCamera::texture)
        .field("width", &MirrorCamera::width)
        .field("height", &MirrorCamera::height)
        .field("fieldOfView", &MirrorCamera::fieldOfView)
        .field("nearClipPlane", &MirrorCamera::nearClipPlane)
        .field("farClipPlane", &MirrorCamera::farClipPlane)
        .field("interval", &MirrorCamera::interval);
}

}  // namespace bw
