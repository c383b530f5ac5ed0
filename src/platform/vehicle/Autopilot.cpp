#include "platform/vehicle/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw {

namespace {
constexpr float kMaxLookAhead = 25;
constexpr float kCornerLookDistance = 60;
constexpr float kCreepSpeed = 0.7f;  // so the bus never stalls short of its stop
constexpr float kStoppedSpeed = 0.05f;
constexpr float kYieldCreep = 0.5f;   // m/s over the last metres before what is in its way
constexpr float kYieldSpare = 1.5f;   // m the slowing is planned short of it, for the pedals' lag
constexpr float kRoadAheadLook = 40;  // metres of path the probe is shown

Autopilot::RoadAhead& roadAheadProbe() {
    static Autopilot::RoadAhead probe;
    return probe;
}
}  // namespace

void Autopilot::setRoadAhead(RoadAhead probe) {
    roadAheadProbe() = std::move(probe);
}

float Autopilot::roomAhead(BusVehicle& bus) const {
    const RoadAhead& probe = roadAheadProbe();
    if (!probe) return 1e9f;
    std::vector<Vec3> path;
    float look = std::min(kRoadAheadLook, follower_.remaining() + 2);
    path.push_back(bus.transform().position());
    for (float d = 2; d <= look; d += 2)
        path.push_back(follower_.pointAhead(d));
    return probe(bus, path);
}

BusVehicle* Autopilot::bus() const {
    if (BusVehicle* v = vehicle.get()) return v;
    if (BusVehicle* own = getComponent<BusVehicle>()) return own;
    return BusVehicle::active();
}

Autopilot* Autopilot::forVehicle(BusVehicle& bus) {
    Object* o = bus.gameObject();
    if (Autopilot* a = o->getComponent<Autopilot>()) return a;
    Autopilot* a = o->addComponent<Autopilot>();
    a->vehicle = Ref<BusVehicle>(&bus);
    return a;
}

void Autopilot::start() {
    if (driveOnStart && path) drivePath(*path);
}

void Autopilot::drivePath(std::vector<Vec3> points) {
    BusVehicle* b = bus();
    if (!b || points.empty()) {
        state_ = State::Idle;
        return;
    }
    waypoints_ = points;
    points.insert(points.begin(), b->transform().position());
    follower_.setPath(std::move(points));
    speedIntegral_ = 0;
    reference_ = std::abs(b->speed());
    throttle_ = brake_ = 0;
    pullingOut_ = std::abs(b->speed()) < 0.5f;
    setOffFrom_ = b->transform().position();
    state_ = State::Driving;
    engage(true);
}

void Autopilot::drivePath(const Object& pathRoot) {
    std::vector<Vec3> points;
    for (const auto& child : pathRoot.children()) {
        if (!child->destroyed()) points.push_back(child->transform().position());
    }
    drivePath(std::move(points));
}

void Autopilot::driveTo(const Vec3& point) {
    drivePath(std::vector<Vec3>{point});
}

void Autopilot::stop() {
    // An autopilot that has already arrived stays Arrived, since only a running drive is
    // cancelled.
    if (!driving()) return;
    state_ = State::Idle;
    engage(false);
}

void Autopilot::engage(bool on) {
    BusVehicle* b = bus();
    if (!b) return;
    if (!on) setSignal(*b, IndicatorState::Off);
    b->setAutopilotEngaged(on);
    if (!on) b->setInput(VehicleInput{});
}

void Autopilot::onDisable() {
    stop();
}

Vec3 Autopilot::goal() const {
    return follower_.points().empty() ? Vec3(0) : follower_.points().back();
}

float Autopilot::distanceToGoal() const {
    BusVehicle* b = bus();
    if (!b || follower_.points().empty()) return 0;
    Vec3 d = goal() - b->transform().position();
    return glm::length(Vec2(d.x, d.z));
}

void Autopilot::fixedUpdate() {
    if (!driving()) return;
    BusVehicle* b = bus();
    if (!b) {
        state_ = State::Idle;
        return;
    }
    last_ = steerAndPace(*b);
    if (driving()) {
        b->setInput(last_);
        signal(*b);
    }
}

VehicleInput Autopilot::steerAndPace(BusVehicle& bus) {
    Transform& t = bus.transform();
    Vec3 pos = t.position();
    follower_.advance(pos);
    if (loop && follower_.remaining() < lookAheadMin) {
        std::vector<Vec3> again = waypoints_;
        again.insert(again.begin(), pos);
        follower_.setPath(std::move(again));
    }
    float v = bus.speed();
    float remaining = follower_.remaining();
    Vec3 toGoal = goal() - pos;
    toGoal.y = 0;
    bool goalBehind = glm::dot(toGoal, t.forward()) <= 0;
    // Passing the stop on the way (a lap goes by its own finish) is not arriving: only near
    // the end of the path does an overshoot count.
    bool overshot = remaining < 3.0f && glm::length(toGoal) < 2.0f && goalBehind;
    if (state_ == State::Driving && !loop && (remaining < 0.2f || overshot)) {
        state_ = State::Stopping;
    }

    VehicleInput in;
    in.brakeReverses = false;
    // Pure pursuit: the arc through a point on the path a speed-dependent distance ahead.
    float look =
        std::clamp(lookAheadMin + lookAheadPerSpeed * std::abs(v), lookAheadMin, kMaxLookAhead);
    // Steering about the rear axle, as the geometry of pure pursuit has it: steered from its
    // middle, a long bus's rear wheels cut across the inside kerb of a tight corner.
    // Halfway to it, and back to the middle over the last metres, so the bus ends on its goal.
    float pivot = 0.5f * bus.rearAxleZ() * std::clamp((remaining - 3.0f) / 10.0f, 0.0f, 1.0f);
    Vec3 rear = pos + t.forward() * pivot;
    Vec3 local = glm::inverse(t.rotation()) * (follower_.pointAhead(look) - rear);
    float alpha = std::atan2(local.x, local.z);
    float curvature = 2.0f * std::sin(alpha) / std::max(1.0f, glm::length(Vec2(local.x, local.z)));
    float wheelDeg = glm::degrees(std::atan(bus.wheelbase() * curvature));
    in.steer = std::clamp(wheelDeg / std::max(1.0f, bus.steerLimit(v)), -1.0f, 1.0f);

    if (state_ == State::Stopping) {
        in.brake = 1;
        in.handbrake = true;
        if (std::abs(v) < kStoppedSpeed) {
            state_ = State::Arrived;
            engage(false);
            char line[128];
            std::snprintf(line, sizeof line, "autopilot: '%s' stopped %.2f m from its goal",
                          bus.gameObject()->name().c_str(), double(distanceToGoal()));
            logInfo(line);
            return VehicleInput{};
        }
        return in;
    }

    float wanted =
        std::min(targetSpeed, follower_.cornerSpeed(lateralAccel, brakeDecel, kCornerLookDistance));
    if (!loop) {
        wanted = std::min(wanted, std::sqrt(2 * brakeDecel * std::max(0.0f, remaining - 0.15f)));
        if (remaining > 0.4f) wanted = std::max(wanted, std::min(kCreepSpeed, targetSpeed));
    }
    // Whatever stands in the way: stop short of it, and hold the brake while it is there.
    float room = roomAhead(bus);
    // It slows as planned for a stop, and creeps the last of the way, so that the passengers
    // feel a yield no more than a stop.
    float yieldSpeed =
        room < 0.3f
            ? 0
            : std::max(std::sqrt(2 * brakeDecel * std::max(0.0f, room - kYieldSpare)), kYieldCreep);
    yielding_ = room < 1e8f && yieldSpeed < wanted;
    if (yielding_) wanted = yieldSpeed;
    float dt = Time::fixedDeltaTime();
    // The aim rises gently toward the wanted speed and never runs far ahead of the bus (held
    // at a stop, say), so the throttle opens slowly; it drops at once for corners and stops,
    // whose braking is already planned at brakeDecel.
    reference_ = std::min(reference_ + accelLimit * dt, wanted);
    reference_ = std::clamp(reference_, std::min(v, wanted), v + 1.0f);
    float error = reference_ - v;
    speedIntegral_ = std::clamp(speedIntegral_ + error * dt, -2.0f, 4.0f);
    float throttle = 0, brake = 0;
    if (error > -0.2f) throttle = std::clamp(0.35f * error + 0.08f * speedIntegral_, 0.0f, 1.0f);
    if (error < -0.4f) {
        throttle = 0;
        brake = std::clamp(-0.3f * error, 0.0f, 1.0f);
        speedIntegral_ = std::min(speedIntegral_, 0.0f);
    }
    float step = pedalRate * dt;
    throttle_ = std::clamp(throttle, throttle_ - step * 3, throttle_ + step);
    brake_ = std::clamp(brake, brake_ - step * 3, brake_ + step);
    in.throttle = throttle_;
    in.brake = brake_;
    if (yielding_ && wanted < 0.05f) {
        // Held for what stands in the way: the brake on, whatever the pedals were doing.
        throttle_ = 0;
        brake_ = 1;
        in.throttle = 0;
        in.brake = 1;
        speedIntegral_ = 0;
    }
    return in;
}

void Autopilot::setSignal(BusVehicle& bus, IndicatorState want) {
    if (want == signal_) return;
    signal_ = want;
    bus.setIndicators(want);
}

void Autopilot::signal(BusVehicle& bus) {
    if (!useIndicators) return;
    Vec3 pos = bus.transform().position();
    Vec3 moved = pos - setOffFrom_;
    if (pullingOut_ && glm::length(Vec2(moved.x, moved.z)) > pullOutDistance) pullingOut_ = false;
    float ahead = follower_.headingChange(0, indicateAhead);
    // A path that ends inside a bend (a stop in it) turns as sharply over what is left of it.
    float left = std::min(indicateAhead, follower_.remaining());
    float turnThreshold = std::max(10.0f, indicateTurn * left / std::max(1.0f, indicateAhead));
    float around = follower_.headingChange(-10, indicateAhead * 0.6f);
    // Pulling out comes first, as a driver leaving a stop just before a turn signals the
    // pull-out, then the turn.
    IndicatorState want = IndicatorState::Off;
    if (pullingOut_ && (pullOutSide == 1 || pullOutSide == 2))
        want = IndicatorState(pullOutSide);
    else if (std::abs(ahead) >= turnThreshold)
        want = ahead > 0 ? IndicatorState::Right : IndicatorState::Left;
    else if (signal_ != IndicatorState::Off && std::abs(around) >= indicateTurn / 2)
        want = signal_;  // still in the turn
    setSignal(bus, want);
}

void Autopilot::reflect(ClassBuilder<Autopilot>& c) {
    c.field("vehicle", &Autopilot::vehicle)
        .field("path", &Autopilot::path)
        .field("targetSpeed", &Autopilot::targetSpeed)
        .field("arriveRadius", &Autopilot::arriveRadius)
        .field("lateralAccel", &Autopilot::lateralAccel)
        .field("brakeDecel", &Autopilot::brakeDecel)
        .field("lookAheadMin", &Autopilot::lookAheadMin)
        .field("lookAheadPerSpeed", &Autopilot::lookAheadPerSpeed)
        .field("driveOnStart", &Autopilot::driveOnStart)
        .field("loop", &Autopilot::loop)
        .field("accelLimit", &Autopilot::accelLimit)
        .field("pedalRate", &Autopilot::pedalRate)
        .field("useIndicators", &Autopilot::useIndicators)
        .field("indicateAhead", &Autopilot::indicateAhead)
        .field("indicateTurn", &Autopilot::indicateTurn)
        .field("pullOutSide", &Autopilot::pullOutSide)
        .field("pullOutDistance", &Autopilot::pullOutDistance)
        .op("DrivePath", ArgKind::None,
            [](Autopilot& a, const OpArg&) {
                if (Object* p = a.path.get()) a.drivePath(*p);
            })
        .op("Stop", ArgKind::None, [](Autopilot& a, const OpArg&) { a.stop(); });
}

}  // namespace bw
