/*
 * Places the camera after the frame's updates, either fixed to an anchor in the cab or trailing
 * the bus with easing. lateUpdate reads the view and look-back controls, lets freeLook update the
 * orbit angles, then runs cockpit or chase, which both add those angles to their own heading.
 * While placed_ is false the next chase frame jumps to its goal instead of easing there. The zoom
 * and the in-cab flag are shared by all cameras.
 */
#include "platform/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw {

namespace {

// The share of the remaining gap to close in this step. Being exponential, two half steps close as
// much as one whole step, so the motion does not depend on the frame rate. Sharpness 6 over 0.1 s
// gives 1 - e^-0.6, about 0.45.
float ease(float sharpness, float dt) {
    return 1.0f - std::exp(-sharpness * dt);
}

// Keeps angle differences on the short way round: from 170 to -170 degrees the plain difference is
// -340, which wraps to +20.
float wrapAngle(float a) {
    while (a > glm::pi<float>())
        a -= glm::two_pi<float>();
    while (a < -glm::pi<float>())
        a += glm::two_pi<float>();
    return a;
}

}  // namespace

// An assigned target wins over the active bus. With neither, lateUpdate leaves the camera where it
// is.
Object* ChaseCamera::followed() const {
    if (Object* t = target.get()) return t;
    BusVehicle* bus = BusVehicle::active();
    return bus ? bus->gameObject() : nullptr;
}

namespace {
float& zoomSetting() {
    static float z = 1;
    return z;
}
}  // namespace

void ChaseCamera::setZoom(float z) {
    // A value that is not finite resets the zoom to 1, since clamping would let a NaN through.
    zoomSetting() = std::isfinite(z) ? std::clamp(z, 0.6f, 1.6f) : 1.0f;
}
float ChaseCamera::zoom() {
    return zoomSetting();
}

void ChaseCamera::nextView() {
    view = view == View::Chase ? View::Cockpit : View::Chase;
    // Coming back from the cab, position_ and yaw_ are out of date, so chase must start afresh.
    placed_ = false;
}

namespace {
bool& cabView() {
    static bool inCab = false;
    return inCab;
}
}  // namespace

bool ChaseCamera::driverInCab() {
    return cabView();
}

void ChaseCamera::onDisable() {
    // lateUpdate sets this flag, so without the reset it could stay true after the camera is
    // switched off.
    cabView() = false;
}

void ChaseCamera::snap() {
    placed_ = false;
}

void ChaseCamera::lateUpdate() {
    Object* bus = followed();
    if (!bus) return;
    // Real time, so the camera still eases (and looks round) while the game is paused.
    float dt = std::min(Time::unscaledDeltaTime(), 0.1f);
    if (KeyBindings::pressed(Action::Camera) ||
        Input::getKeyDown(KeyCode(int(KeyCode::JoystickButton0) + 8)))  // right stick click
        nextView();
    freeLook(dt);
    bool back = lookBack || Input::getKey(KeyCode('b')) ||
                Input::getKey(KeyCode(int(KeyCode::JoystickButton0) + 2));  // pad X
    if (back != back_) placed_ = false;  // turn round at once, not in a slow swing
    back_ = back;
    if (Object* mirrors = mirrorViews.empty() ? nullptr : bus->find(mirrorViews)) {
        bool on = view == View::Cockpit;
        if (mirrors->activeSelf() != on) mirrors->setActive(on);
    }
    // A bus without the anchor gets the chase view even when the cockpit is chosen.
    cabView() = view == View::Cockpit && bus->find(cockpitAnchor);
    if (cabView()) {
        cockpit(*bus);
    } else {
        chase(*bus, dt);
    }
}

void ChaseCamera::freeLook(float dt) {
    Vec2 stick(Input::getAxisRaw("Look X"), Input::getAxisRaw("Look Y"));
    if (Input::getMouseButton(1)) {
        // Yaw may build up over several turns, while pitch is held between about -34 and 52
        // degrees.
        orbitYaw_ += glm::radians(Input::getAxisRaw("Mouse X") * freeLookSpeed);
        orbitPitch_ = std::clamp(
            orbitPitch_ - glm::radians(Input::getAxisRaw("Mouse Y") * freeLookSpeed), -0.6f, 0.9f);
    } else if (stick != Vec2(0)) {
        // The right stick turns the head as far as it is pushed (and back as it is let go):
        // to the mirrors and out of the side windows in the cab, round the bus outside.
        float k = ease(6.0f, dt);
        orbitYaw_ += (glm::radians(stick.x * stickLookYaw) - wrapAngle(orbitYaw_)) * k;
        orbitPitch_ += (glm::radians(-stick.y * stickLookPitch) - orbitPitch_) * k;  // up: up
    } else {
        float k = ease(2.5f, dt);
        // Only the wrapped part decays, so a view dragged round to 370 degrees settles at 360
        // rather than unwinding a whole turn.
        orbitYaw_ -= wrapAngle(orbitYaw_) * k;
        orbitPitch_ -= orbitPitch_ * k;
    }
}

void ChaseCamera::cockpit(Object& bus) {
    // Not checked for null: lateUpdate calls this only after finding the anchor.
    Object* anchor = bus.find(cockpitAnchor);
    transform().setPosition(anchor->transform().position());
    float yaw = orbitYaw_ + (back_ ? glm::pi<float>() : 0.0f);
    // Yaw is applied outside pitch, so looking round turns about the anchor's upright axis and
    // does not tilt the view sideways.
    Quat look = glm::angleAxis(yaw, Vec3(0, 1, 0)) * glm::angleAxis(orbitPitch_, Vec3(1, 0, 0));
    transform().setRotation(anchor->transform().rotation() * look);
}

void ChaseCamera::chase(Object& bus, float dt) {
    Transform& bt = bus.transform();
    Vec3 busPos = bt.position();
    Vec3 fwd = bt.forward();
    fwd.y = 0;
    // A bus pointing straight up or down has no level heading, and normalising a zero vector would
    // give NaN.
    if (glm::length(fwd) < 1e-4f) fwd = Vec3(0, 0, 1);
    fwd = glm::normalize(fwd);
    float busYaw = std::atan2(fwd.x, fwd.z);
    Vec3 velocity(0);
    if (auto* rb = bus.getComponent<Rigidbody>()) velocity = rb->velocity();
    float steer = 0;
    // Steering as a share of full lock: 19 of 38 degrees gives 0.5. The floor of 1 prevents a
    // division by zero.
    if (auto* v = bus.getComponent<BusVehicle>())
        steer = v->steerAngle() / std::max(1.0f, v->maxSteerAngle);

    if (!placed_) {
        yaw_ = busYaw;
    } else {
        yaw_ = wrapAngle(yaw_ + wrapAngle(busYaw - yaw_) * ease(turnSharpness, dt));
    }
    // Orbit and look-back are added after the easing, so yaw_ follows only the heading of the bus.
    float yaw = yaw_ + orbitYaw_ + (back_ ? glm::pi<float>() : 0.0f);
    Vec3 back(std::sin(yaw), 0, std::cos(yaw));
    Vec3 up(0, 1, 0);
    const float z = zoom();
    float lift = (height + distance * std::sin(orbitPitch_)) * z;
    Vec3 desired = busPos - back * distance * z * std::cos(orbitPitch_) + up * lift;
    // position_ is the eased point before any wall shortens the view, so a wall does not disturb
    // the following motion.
    position_ = placed_ ? position_ + (desired - position_) * ease(followSharpness, dt) : desired;

    Vec3 pivot = busPos + up * lookHeight;
    Vec3 out = position_ - pivot;
    float len = glm::length(out);
    // Too close to the pivot there is no direction to divide out, so the camera keeps its last
    // pose for this frame.
    if (len < 1e-3f) return;
    out /= len;
    float allowed = len;
    RaycastHit hit;
    QueryOptions opts;
    // The cast starts at the bus, whose own body would otherwise block it.
    opts.ignore = &bus;
    if (Physics::sphereCast(pivot, probeRadius, out, len, hit, opts)) {
        // With a margin of 0.3, a hit at 4 allows 3.7; the floor keeps the camera off the pivot.
        allowed = std::max(0.1f, hit.distance - wallMargin);
    }
    // In at once, out gently: the view must never pass behind a wall, but should not jump.
    if (!placed_ || allowed < pulled_) {
        pulled_ = allowed;
    } else {
        pulled_ = std::min(allowed, pulled_ + (allowed - pulled_) * ease(2.0f, dt));
    }
    placed_ = true;
    transform().setPosition(pivot + out * pulled_);

    Vec3 ahead = velocity * lookAheadTime;
    // The lead from speed is capped at 8 m: 20 m/s with a look-ahead of 0.5 s would give 10 and is
    // cut to 8.
    if (glm::length(ahead) > 8.0f) ahead = glm::normalize(ahead) * 8.0f;
    Vec3 lead = ahead + fwd * lookForward;
    if (back_) lead = -lead;  // looking back: at the road behind, past the bus
    Vec3 look = pivot + lead + bt.right() * (steer * turnLookAhead);
    transform().lookAt(look);
}

void ChaseCamera::reflect(ClassBuilder<ChaseCamera>& c) {
    c.field("target", &ChaseCamera::target)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookHeight", &ChaseCamera::lookHeight)
        .field("lookForward", &ChaseCamera::lookForward)
        .field("followSharpness", &ChaseCamera::followSharpness)
        .field("turnSharpness", &ChaseCamera::turnSharpness)
        .field("lookAheadTime", &ChaseCamera::lookAheadTime)
        .field("turnLookAhead", &ChaseCamera::turnLookAhead)
        .field("wallMargin", &ChaseCamera::wallMargin)
        .field("probeRadius", &ChaseCamera::probeRadius)
        .field("freeLookSpeed", &ChaseCamera::freeLookSpeed)
        .field("view", &ChaseCamera::view)
        .field("cockpitAnchor", &ChaseCamera::cockpitAnchor)
        .field("lookBack", &ChaseCamera::lookBack)
        .field("stickLookYaw", &ChaseCamera::stickLookYaw)
        .field("stickLookPitch", &ChaseCamera::stickLookPitch)
        .field("mirrorViews", &ChaseCamera::mirrorViews)
        .op("NextView", ArgKind::None, [](ChaseCamera& cam, const OpArg&) { cam.nextView(); })
        .op("Snap", ArgKind::None, [](ChaseCamera& cam, const OpArg&) { cam.snap(); });
}

}  // namespace bw
