/*
 * Turns mouse, touch and wheel input into goal values (two angles and a distance) and eases the
 * rig towards them. Init takes the starting angles and distance, and each lateUpdate picks one of
 * three paths (dolly, drag or idle), then handles the wheel. The rotation is settled before the
 * position, because the position is found by stepping back from the target along the new view
 * direction.
 */
#include "content/cameras/CameraRotate.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace bw {

namespace {

constexpr float kStep = 0.02f;  // the rig's fixed step, per frame

// The clamp matters because rounding can push the dot of two unit vectors just past 1, where acos
// gives NaN. The result lies in 0..180.
float unsignedAngle(const Vec3& a, const Vec3& b) {
    float d = glm::dot(glm::normalize(a), glm::normalize(b));
    return glm::degrees(std::acos(std::clamp(d, -1.0f, 1.0f)));
}

// The right-hand factor applies first: pitch about the rig's own X, then yaw about world up, so
// the horizon stays level.
Quat pitchThenYaw(float pitchDeg, float yawDeg) {
    return glm::angleAxis(glm::radians(yawDeg), Vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(pitchDeg), Vec3(1, 0, 0));
}

}  // namespace

// Takes off at most one full turn before limiting: with limits -80..80, 370 becomes 10, while 200
// becomes 80.
float CameraRotate::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

Vec3 CameraRotate::targetPosition() const {
    Object* t = targetObject.get();
    return t ? t->transform().position() : transform().position();
}

void CameraRotate::onEnable() {
    Init();
}

void CameraRotate::start() {
    Init();
}

// Runs from both onEnable and start. A second run finds targetObject already set, so no second
// target is made, but distance and angles are taken afresh from the rig. The computed position
// reaches the transform only in lateUpdate.
void CameraRotate::Init() {
    Transform& rig = transform();
    if (!targetObject) {
        Object* made = gameObject()->world().createObject("Cam Target");
        made->transform().setPosition(rig.position() + rig.forward() * averageDistance);
        targetObject = made;
    }
    currentDistance = desiredDistance = averageDistance;
    position = rig.position();
    rotation = currentRotation = desiredRotation = rig.rotation();
    xDeg = unsignedAngle(Vec3(1, 0, 0), rig.right());
    yDeg = unsignedAngle(Vec3(0, 1, 0), rig.up());
    position = targetPosition() - (rotation * Vec3(0, 0, 1) * currentDistance + targetOffset);
}

void CameraRotate::lateUpdate() {
    Transform& rig = transform();
    bool dolly = Input::getMouseButton(2) && Input::getKey(KeyCode::LeftAlt) &&
                 Input::getKey(KeyCode::LeftControl);
    // Each unit of mouse travel changes the distance by a share of itself: with zoomSpeed 40 that
    // is 0.02 * 40 * 0.125 = 0.1, or 0.5 at distance 5. Rotation and the idle timer are left
    // alone.
    if (dolly) {
        desiredDistance += std::fabs(desiredDistance) * Input::getAxis("Mouse Y") * -kStep *
                           float(zoomSpeed) * 0.125f;
    } else if (Input::getMouseButton(0) || Input::touchCount() > 0) {
        xDeg += Input::getAxis("Mouse X") * xSpeed * kStep;
        yDeg -= Input::getAxis("Mouse Y") * ySpeed * kStep;
        yDeg = ClampAngle(yDeg, float(yMinLimit), float(yMaxLimit));
        desiredRotation = pitchThenYaw(yDeg, xDeg);
        currentRotation = rig.rotation();
        float k = std::clamp(zoomDampening * kStep, 0.0f, 1.0f);
        // A component-wise lerp shortens the quaternion, hence the normalize. With zoomDampening
        // 5, k is 0.1, so a tenth of the remaining turn is made each frame.
        rotation = glm::normalize(glm::lerp(currentRotation, desiredRotation, k));
        rig.setRotation(rotation);
        idleTimer = 0;
        idleSmooth = 0;
    } else {
        idleTimer += kStep;
        if (idleTimer > rotateOnOff && rotateOnOff > 0) {
            // The ramp feeds on itself, so turning starts imperceptibly: 0.0001 on the first
            // frame, about 0.5% growth per frame later. At 1 and xSpeed 200 the yaw gains 0.2
            // degrees a frame.
            idleSmooth = std::clamp(idleSmooth + (idleSmooth + kStep) * 0.005f, 0.0f, 1.0f);
            xDeg += xSpeed * 0.001f * idleSmooth;
        }
        yDeg = ClampAngle(yDeg, float(yMinLimit), float(yMaxLimit));
        desiredRotation = pitchThenYaw(yDeg, xDeg);
        currentRotation = rig.rotation();
        float k = std::clamp(zoomDampening * kStep * 2, 0.0f, 1.0f);
        rotation = glm::normalize(glm::lerp(currentRotation, desiredRotation, k));
        rig.setRotation(rotation);
    }
    // This clamp also bounds what the dolly branch did, and it needs minDistance <= maxDistance.
    desiredDistance =
        std::clamp(desiredDistance - Input::getAxis("Mouse ScrollWheel") * kStep *
                                         float(zoomSpeed) * std::fabs(desiredDistance),
                   minDistance, maxDistance);
    currentDistance +=
        (desiredDistance - currentDistance) * std::clamp(zoomDampening * kStep, 0.0f, 1.0f);
    position = targetPosition() - (rotation * Vec3(0, 0, 1) * currentDistance + targetOffset);
    rig.setPosition(position);
}

void CameraRotate::reflect(ClassBuilder<CameraRotate>& c) {
    c.field("targetObject", &CameraRotate::targetObject)
        .field("targetOffset", &CameraRotate::targetOffset)
        .field("averageDistance", &CameraRotate::averageDistance)
        .field("maxDistance", &CameraRotate::maxDistance)
        .field("minDistance", &CameraRotate::minDistance)
        .field("xSpeed", &CameraRotate::xSpeed)
        .field("ySpeed", &CameraRotate::ySpeed)
        .field("yMinLimit", &CameraRotate::yMinLimit)
        .field("yMaxLimit", &CameraRotate::yMaxLimit)
        .field("zoomSpeed", &CameraRotate::zoomSpeed)
        .field("zoomDampening", &CameraRotate::zoomDampening)
        .field("rotateOnOff", &CameraRotate::rotateOnOff)
        .op("Init", &CameraRotate::Init);
}

}  // namespace bw
