/*
 * Turns mouse or touch input into an eased orbit around the target, one step per lateUpdate. Input
 * adds to velocities, integrate() adds those to yaw and pitch, and place() puts the rig behind the
 * target along the resulting rotation. Zoom and pullIn() both write distance, which lerpDistance
 * follows, while hoverGround() moves the pitch floor that the next integrate() reads. Damping
 * comes after integration, so fresh input acts at full strength in its own frame. Panning moves a
 * child camera, not the rig, and its velocities act as a lasting pan amount that is never damped.
 */
#include "content/orbit/SmoothOrbitCam.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace bw {

namespace {

// t is clamped to 0..1, so a negative factor leaves a where it is.
float ease(float a, float b, float t) {
    // A long frame can push the factor above 1; the clamp then lands on b instead of overshooting.
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
Vec3 ease(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
float clampTo(float v, float lo, float hi) {
    return v < lo ? lo : v > hi ? hi : v;
}
// An angle as read from an engine's Euler angles: 0 up to (not including) 360.
float wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
    return w >= 360.0f ? 0.0f : w;
}
// Scales a touch's movement from its own time span to this frame's. The 0.001 keeps the division
// finite when deltaTime is 0; with both times at 0.016 the gain is about 0.94.
float touchGain(const Touch& t, float dt) {
    return dt / (t.deltaTime + 0.001f);
}

}  // namespace

void SmoothOrbitCam::onEnable() {
    Instance = self<SmoothOrbitCam>();
}

void SmoothOrbitCam::start() {
    Instance = self<SmoothOrbitCam>();
    startRoutine(StopOrbitingLater());
    switch (InputSelection) {
        case InputType::AUTOMATIC:
        case InputType::TOUCH:
            useTouch = true;
            break;
        case InputType::MOUSE:
            useTouch = false;
            break;
    }
    readAngles();
    // Starting at the wanted distance avoids a glide out from 0 on the first frames.
    lerpDistance = distance;
    if (auto* body = getComponent<Rigidbody>()) body->setFreezeRotation(true);
    // hoverGround() overwrites yMinLimit, so the configured floor is kept here for it to restore.
    // A yMinLimit changed after start is therefore lost once the ground is far enough below.
    storedLimit = yMinLimit;
    targetPanCam = ObjectRef();
    Object* self = gameObject();
    for (Camera* cam : self->getComponentsInChildren<Camera>(true)) {
        // pan() writes a local position, which on the rig itself would undo what place() has just
        // set. The first camera on another object is taken; with none, panning moves nothing.
        if (cam->gameObject() != self) {
            targetPanCam = ObjectRef(cam->gameObject());
            break;
        }
    }
    if (auto* canvas = self->world().findComponent<Canvas>())
        eventSystem = ObjectRef(canvas->gameObject());
    started_ = true;
}

Routine SmoothOrbitCam::StopOrbitingLater() {
    // This runs once, so EnableOrbiting set to true after the wait stays true.
    co_await WaitForSeconds(kOrbitingTime);
    EnableOrbiting = false;
}

void SmoothOrbitCam::readAngles() {
    // Yaw and pitch of the rig's forward direction, as an engine's Euler angles read them.
    Vec3 f = transform().forward();
    float yaw = glm::degrees(std::atan2(f.x, f.z));
    // Rounding can carry the component just past 1, where asin gives NaN. A forward y of -0.5
    // reads as a pitch of 30, looking down.
    float pitch = glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
    rotationYAxis = wrap360(yaw);
    rotationXAxis = wrap360(pitch);
}

void SmoothOrbitCam::update() {
    // Without a canvas uiBlocking keeps its initial false, so input is not held back.
    if (!eventSystem) return;
    uiBlocking = Input::pointerOverUi() || Input::pointerOverUi(0) || Input::pointerOverUi(1) ||
                 Input::pointerOverUi(2);
}

void SmoothOrbitCam::lateUpdate() {
    // place() dereferences the target, and the angles and lerpDistance are not set until start()
    // has run.
    if (!started_ || !target) return;
    float dt = Time::deltaTime();
    if (!useTouch) {
        mouseInput();
    } else {
        touchInput(dt);
    }
    integrate();
    // With orbiting off, rotation keeps its last value while integrate() still changes the angles
    // underneath. Yaw multiplies from the left, so pitch tilts about the rig's own side axis and
    // no roll appears.
    if (useable && EnableOrbiting) {
        rotation = glm::angleAxis(glm::radians(rotationYAxis), Vec3(0, 1, 0)) *
                   glm::angleAxis(glm::radians(rotationXAxis), Vec3(1, 0, 0));
    }
    panInput();
    // The rig has not been placed yet, so this and the ground test measure from last frame's
    // position.
    if (NoObjectsBetween) pullIn(dt);
    if (EnableGroundHovering) hoverGround();
    place(dt);
    dampVelocities(dt);
    pan(dt);
}

void SmoothOrbitCam::mouseInput() {
    if (orbitKey != 0 && Input::getKey(orbitKey) && notBlocked()) {
        // Velocities are degrees per frame: xSpeed 10 and an axis of 0.5 add 1.
        if (!limitToXAxis) velocityX += xSpeed * Input::getAxis("Mouse X") * 0.2f;
        if (!limitToYAxis) velocityY += ySpeed * Input::getAxis("Mouse Y") * 0.2f;
    }
    // The wheel zooms whether or not the orbit key is held, and over the interface too.
    if (enableZooming) {
        distance = clampTo(distance + Input::getAxis("Mouse ScrollWheel") * zoomSpeed * -5.0f,
                           distanceMin, distanceMax);
    }
}

void SmoothOrbitCam::touchInput(float dt) {
    int count = Input::touchCount();
    if (count == 1 && notBlocked()) {
        Touch t = Input::getTouch(0);
        float r = touchGain(t, dt);
        if (!limitToXAxis) velocityX += xSpeed * t.deltaPosition.x * r * 0.01f;
        if (!limitToYAxis) velocityY += ySpeed * t.deltaPosition.y * r * 0.01f;
    }
    if (count == 2 && enableZooming) {
        Touch a = Input::getTouch(0), b = Input::getTouch(1);
        // Taking each finger's delta back gives last frame's gap, so d is positive when the
        // fingers close and the distance grows.
        float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        float now = glm::length(a.position - b.position);
        float d = before - now;
        if (notBlocked()) {
            // Any pinch drives the wanted distance to a bound; the easing sets the speed.
            float wanted = clampTo(distance + d * 100000.0f * zoomSpeed, distanceMin, distanceMax);
            // With zoomSpeed 1, smoothTime 2 and dt 0.016 the factor is 0.0032, so closing the
            // fingers at distance 5 with a maximum of 15 adds 0.032 in that frame.
            distance = ease(distance, wanted, zoomSpeed * dt * smoothTime * 0.1f);
        }
    }
}

void SmoothOrbitCam::integrate() {
    rotationYAxis += velocityX;
    // Positive pitch looks down, so an upward drag has to lower it.
    rotationXAxis -= velocityY;
    // Two zeros mean no limit; 0 and 80 still clamp.
    if (!(yMinLimit == 0 && yMaxLimit == 0))
        rotationXAxis = clampTo(rotationXAxis, yMinLimit, yMaxLimit);
    if (!(xMinLimit == 0 && xMaxLimit == 0))
        rotationYAxis = clampTo(rotationYAxis, xMinLimit, xMaxLimit);
}

void SmoothOrbitCam::panInput() {
    if (!useTouch) {
        if (useable && panKey != 0 && Input::getKey(panKey) && enablePanning && notBlocked()) {
            velocityPanX += panSpeed * Input::getAxis("Mouse X") * 0.2f;
            velocityPanY += panSpeed * Input::getAxis("Mouse Y") * 0.2f;
        }
        return;
    }
    if (!enablePanning || !useable) return;
    int count = Input::touchCount();
    float dt = Time::deltaTime();
    // panKey also picks the touch gesture: kPrimaryMouse pans with one finger, any other value
    // with two. The same fingers still orbit or zoom in touchInput().
    if (count == 2 && panKey != kPrimaryMouse) {
        Touch a = Input::getTouch(0), b = Input::getTouch(1);
        float r = touchGain(a, dt);  // touch 0's gain for both fingers
        Vec2 sum = panSpeed * a.deltaPosition * r * 0.05f + panSpeed * b.deltaPosition * r * 0.05f;
        if (notBlocked()) {
            // Half the sum is the average of both fingers, so two fingers moving together pan as
            // far as one would.
            velocityPanX += 0.5f * sum.x;
            velocityPanY += 0.5f * sum.y;
        }
    } else if (count == 1 && panKey == kPrimaryMouse) {
        Touch a = Input::getTouch(0);
        Vec2 step = panSpeed * a.deltaPosition * touchGain(a, dt) * 0.05f;
        if (notBlocked()) {
            velocityPanX += step.x;
            velocityPanY += step.y;
        }
    }
}

// Shortens distance itself, not a temporary copy, so the rig does not move back out by itself once
// the view is clear. The goal never falls below distanceMin.
void SmoothOrbitCam::pullIn(float dt) {
    Object* t = target.get();
    RaycastHit hit;
    QueryOptions options;
    options.ignore = t;  // the target's own colliders (the bus it stands for) do not block
    if (Physics::linecast(t->transform().position(), transform().position(), hit, options)) {
        distance =
            ease(distance, std::max(distance - hit.distance, distanceMin), dt * smoothTime * 0.5f);
    }
}

void SmoothOrbitCam::hoverGround() {
    RaycastHit hit;
    QueryOptions options;
    options.ignore = gameObject();
    // With nothing below, the floor stays as the last hit left it.
    if (!Physics::raycast(transform().position(), Vec3(0, -1, 0), hit, options)) return;
    if (hit.distance > GroundHoverDistance) {
        yMinLimit = storedLimit;
    } else if (hit.distance < GroundHoverDistance) {
        // With GroundHoverDistance 5, ground 3 below and a pitch of 12, the floor becomes 12. It
        // follows the pitch upward each close frame until the gap exceeds 5.
        yMinLimit = rotationXAxis;  // no lower from here on; applies from the next frame
    }
}

void SmoothOrbitCam::place(float dt) {
    lerpDistance = ease(lerpDistance, distance, smoothTime * dt);
    transform().setRotation(rotation);
    // Yaw 90 and distance 5 put the rig at -5 on x from the target. The offsets are added
    // unrotated, along world axes.
    transform().setPosition(target->transform().position() + rotation * Vec3(0, 0, -lerpDistance) +
                            Vec3(xOffset, yOffset, 0));
}

void SmoothOrbitCam::dampVelocities(float dt) {
    float t = dt * smoothTime;
    // Both easings act on velocityX, so automatic orbiting settles at a little under half of
    // orbitingSpeed for small t.
    if (enableAutomaticOrbiting) velocityX = ease(velocityX, orbitingSpeed, t);
    velocityX = ease(velocityX, 0, t);
    velocityY = ease(velocityY, 0, t);
}

void SmoothOrbitCam::pan(float dt) {
    // Scaling by distance makes a drag cover more ground when far out: a pan amount of 2 at
    // distance 5 gives -1. It is computed before the early return, so ResetValues() has a current
    // value even with panning off.
    tempPanPosition = Vec3(velocityPanX * distance / -10.0f, velocityPanY * distance / -10.0f, 0);
    Object* cam = targetPanCam.get();
    if (!cam || !useable || !enablePanning) return;
    Transform& tr = cam->transform();
    Vec3 p = ease(tr.localPosition(), tempPanPosition, dt * smoothTime * 1.5f);
    // The limits hold the camera, not the pan amount, so a drag past a bound must be undone before
    // the camera leaves it.
    if (LimitPan) {
        p.x = clampTo(p.x, PanLimitsLeftRight.x, PanLimitsLeftRight.y);
        p.y = clampTo(p.y, PanLimitsUpDown.x, PanLimitsUpDown.y);
    }
    tr.setLocalPosition(p);
}

void SmoothOrbitCam::ResetValues() {
    readAngles();
    velocityX = 0;
    velocityY = 0;
    // Inverts the formula in pan(): -1 at distance 5 gives 2 again. The distance must not be 0.
    velocityPanX = -tempPanPosition.x / (distance / 10.0f);
    velocityPanY = -tempPanPosition.y / (distance / 10.0f);
}

// Lists settings only; working state such as lerpDistance, storedLimit and the velocities stays
// out because start() and the frame steps set it.
void SmoothOrbitCam::reflect(ClassBuilder<SmoothOrbitCam>& c) {
    c.field("target", &SmoothOrbitCam::target)
        .field("useable", &SmoothOrbitCam::useable)
        .field("EnableOrbiting", &SmoothOrbitCam::EnableOrbiting)
        .field("orbitKey", &SmoothOrbitCam::orbitKey)
        .field("xSpeed", &SmoothOrbitCam::xSpeed)
        .field("ySpeed", &SmoothOrbitCam::ySpeed)
        .field("distance", &SmoothOrbitCam::distance)
        .field("distanceMin", &SmoothOrbitCam::distanceMin)
        .field("distanceMax", &SmoothOrbitCam::distanceMax)
        .field("limitToXAxis", &SmoothOrbitCam::limitToXAxis)
        .field("limitToYAxis", &SmoothOrbitCam::limitToYAxis)
        .field("yMinLimit", &SmoothOrbitCam::yMinLimit)
        .field("yMaxLimit", &SmoothOrbitCam::yMaxLimit)
        .field("xMinLimit", &SmoothOrbitCam::xMinLimit)
        .field("xMaxLimit", &SmoothOrbitCam::xMaxLimit)
        .field("smoothTime", &SmoothOrbitCam::smoothTime)
        .field("enableZooming", &SmoothOrbitCam::enableZooming)
        .field("zoomSpeed", &SmoothOrbitCam::zoomSpeed)
        .field("enablePanning", &SmoothOrbitCam::enablePanning)
        .field("panKey", &SmoothOrbitCam::panKey)
        .field("panSpeed", &SmoothOrbitCam::panSpeed)
        .field("LimitPan", &SmoothOrbitCam::LimitPan)
        .field("PanLimitsLeftRight", &SmoothOrbitCam::PanLimitsLeftRight)
        .field("PanLimitsUpDown", &SmoothOrbitCam::PanLimitsUpDown)
        .field("xOffset", &SmoothOrbitCam::xOffset)
        .field("yOffset", &SmoothOrbitCam::yOffset)
        .field("enableAutomaticOrbiting", &SmoothOrbitCam::enableAutomaticOrbiting)
        .field("orbitingSpeed", &SmoothOrbitCam::orbitingSpeed)
        .field("NoObjectsBetween", &SmoothOrbitCam::NoObjectsBetween)
        .field("EnableGroundHovering", &SmoothOrbitCam::EnableGroundHovering)
        .field("GroundHoverDistance", &SmoothOrbitCam::GroundHoverDistance)
        .field("UiBlocksInteraction", &SmoothOrbitCam::UiBlocksInteraction)
        .field("InputSelection", &SmoothOrbitCam::InputSelection)
        .op("ResetValues", &SmoothOrbitCam::ResetValues);
}

}  // namespace bw
