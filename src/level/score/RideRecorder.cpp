/*
 * Records a ride for grading, one sample per physics step. The first step with an active bus
 * builds the course from the level's spec; after that each step samples the bus, then compares it
 * with the step before to log stops reached, doors opened, kerbs climbed and contacts begun. Most
 * of the private state is that memory of the previous step, so the order of calls inside a step
 * matters. Collisions can also be reported from outside through the static entry point. Recording
 * ends for good once the level is finished or failed.
 */
#include "level/score/RideRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/levels/LevelBuilder.h"
#include "level/GameManager.h"
#include "level/LevelSelection.h"
#include "level/PlayerScript.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"
#include "platform/vehicle/BusVehicle.h"
#include "platform/vehicle/DriveHud.h"
#include "shell/PrefKeys.h"

namespace bw {

using score::Signal;

namespace {

// A turn of the route that a driver signals: a corner, not a bend of the road.
constexpr float kTurnDegrees = 45;
constexpr float kTurnRadius = 60;
constexpr float kStopReach = 4;  // m: the bus held this near the next stop's mark has reached it

Vec2 ground(const Vec3& v) {
    return Vec2(v.x, v.z);
}

// Heading 0 faces +z and grows toward +x: 90 degrees gives (1, 0).
Vec2 headingForward(float degrees) {
    float r = glm::radians(degrees);
    return Vec2(std::sin(r), std::cos(r));
}

Signal signalOf(IndicatorState s) {
    switch (s) {
        case IndicatorState::Left:
            return Signal::Left;
        case IndicatorState::Right:
            return Signal::Right;
        default:
            return Signal::Off;
    }
}

}  // namespace

void RideRecorder::awake() {
    Instance = self<RideRecorder>();
}

void RideRecorder::reportCollision(const std::string& what) {
    // A report that comes while no live recorder exists is dropped.
    if (RideRecorder* r = Instance.get(); r && r->gameObject() && !r->gameObject()->destroyed())
        r->noteCollision(what);
}

void RideRecorder::noteCollision(const std::string& what) {
    if (ended_) return;
    BusVehicle* bus = BusVehicle::active();
    // The time is that of the latest recorded step, and the speed is made positive so that
    // reversing into something counts too.
    ride_.collisions.push_back({t_, bus ? std::abs(bus->speed()) : 0.0f, what});
}

// Returns false, to be tried again next step, until the level's root and spec can be found.
// Nothing is appended before that point, so retries do not duplicate stops or turns.
bool RideRecorder::prepareCourse() {
    if (courseReady_) return true;
    char path[96];
    std::snprintf(path, sizeof path, levelFormat.c_str(), playedLevel());
    Object* root = gameObject()->world().findPath(path);
    auto* builder = root ? root->getComponent<LevelBuilder>() : nullptr;
    const levels::LevelSpec* spec = builder ? builder->spec() : nullptr;
    if (!spec) return false;
    const Transform& at = root->transform();
    score::Course& c = ride_.course;
    c.speedLimitKmh = spec->speedLimit > 0 ? spec->speedLimit : defaultSpeedLimit;
    c.timetableMinutes = spec->timetable;
    if (Object* hud = driveHud.get())
        if (auto* readOuts = hud->getComponent<DriveHud>())
            readOuts->speedLimitKmh = c.speedLimitKmh;
    int picks = 0;
    for (const levels::Placement& p : spec->stops) {
        levels::RoutePose pose = spec->route.at(p.at);
        score::CourseStop stop;
        stop.passenger = p.tag == "Pick" || p.tag == "Drop";
        stop.pickUp = p.tag == "Pick";
        // Only pick-ups are numbered, from 1, in route order; other stops keep their tag as name.
        stop.name = stop.pickUp ? "Pick" + std::to_string(++picks) : p.tag;
        stop.marker = ground(at.transformPoint(pose.offset(p.side, p.height)));
        Vec3 fwd = at.rotation() * Vec3(headingForward(pose.heading + p.turn).x, 0,
                                        headingForward(pose.heading + p.turn).y);
        stop.forward = glm::normalize(ground(fwd));
        // A stop on the positive side of the route pulls out to the left; a side of exactly 0
        // counts as positive.
        stop.pullOutSide = p.side >= 0 ? Signal::Left : Signal::Right;
        c.stops.push_back(stop);
    }
    float along = 0;
    for (const levels::RoutePiece& piece : spec->pieces) {
        // Both limits must hold: a 90 degree piece of radius 100 is a bend and needs no signal.
        // Turns at or before the start point are left out, since the bus does not drive up to
        // them.
        if (std::abs(piece.turn) >= kTurnDegrees && piece.radius <= kTurnRadius &&
            along > spec->startAt)
            c.turns.push_back({along, piece.turn > 0 ? Signal::Right : Signal::Left, piece.turn});
        // Added after the test, so a turn is recorded at the distance where its piece begins.
        along += piece.length();
    }
    routeSamples_ = spec->route.samples();
    route_ = spec->route;
    halfWidth_ = spec->road.half();
    for (const levels::Junction& j : spec->junctions)
        junctions_.push_back(j.at);
    levelRoot_ = ObjectRef(root);
    // World positions that match routeSamples_ index for index; routeAtOf relies on the two
    // staying parallel.
    for (float d : routeSamples_)
        routePoints_.push_back(at.transformPoint(spec->route.at(d).position));
    courseReady_ = true;
    return true;
}

// Finds the nearest route sample, then refines it by projecting the point onto a neighbouring
// segment. The result is remembered as the centre of the next search, so calls should follow the
// bus step by step.
float RideRecorder::routeAtOf(const Vec3& p) {
    const size_t n = routePoints_.size();
    if (n == 0) return 0;
    auto nearest = [&](size_t from, size_t to) {
        size_t best = from;
        float bestD = 1e30f;
        for (size_t i = from; i < to; ++i) {
            Vec3 d = routePoints_[i] - p;
            // Height is ignored, so distances are measured on the ground.
            float dd = d.x * d.x + d.z * d.z;
            if (dd < bestD) {
                bestD = dd;
                best = i;
            }
        }
        return std::pair(best, std::sqrt(bestD));
    };
    // Near where the bus was, so a route that comes round again is not mistaken for it.
    auto lo = size_t(std::lower_bound(routeSamples_.begin(), routeSamples_.end(), routeAt_ - 40) -
                     routeSamples_.begin());
    auto hi = size_t(std::upper_bound(routeSamples_.begin(), routeSamples_.end(), routeAt_ + 40) -
                     routeSamples_.begin());
    auto [i, d] = routeKnown_ ? nearest(lo, std::max(hi, lo + 1)) : nearest(0, n);
    // More than 30 m from everything in the window means the bus has left that stretch, so the
    // whole route is searched.
    if (d > 30) std::tie(i, d) = nearest(0, n);
    // Onto the segment toward the closer neighbour.
    size_t j = i + 1 < n ? i + 1 : i;
    if (i > 0) {
        Vec3 a = routePoints_[i - 1] - p, b = routePoints_[j] - p;
        if (a.x * a.x + a.z * a.z < b.x * b.x + b.z * b.z) j = i - 1;
    }
    float along = routeSamples_[i];
    if (j != i) {
        Vec2 seg = ground(routePoints_[j] - routePoints_[i]);
        float len = glm::length(seg);
        if (len > 1e-4f) {
            float f =
                std::clamp(glm::dot(ground(p - routePoints_[i]), seg) / (len * len), 0.0f, 1.0f);
            // With j behind i the difference is negative: from a sample at 12 m toward one at 10
            // m, f = 0.25 gives 11.5 m.
            along += (routeSamples_[j] - routeSamples_[i]) * f;
        }
    }
    routeAt_ = along;
    routeKnown_ = true;

    return along;
}

void RideRecorder::fixedUpdate() {
    if (ended_) return;
    if (auto& gm = GameManager::Instance; gm && (gm->finished() || gm->failed())) {
        ended_ = true;
        return;
    }
    BusVehicle* bus = BusVehicle::active();
    if (!bus || !prepareCourse()) return;
    // The clock advances only on steps that are sampled, so waiting for the bus or the course adds
    // no time.
    t_ += Time::fixedDeltaTime();
    sample(*bus);
}

void RideRecorder::sample(BusVehicle& bus) {
    Object* o = bus.gameObject();
    auto* rb = bus.getComponent<Rigidbody>();
    // The null test on rb comes before its use here and also covers the velocity read below, which
    // is skipped when frozen.
    bool frozen = !o->activeInHierarchy() || !rb || rb->isKinematic() || !bus.simulated();
    const Transform& tr = o->transform();
    // The door's place is measured once, on the first sample; without a door the course keeps its
    // default offset.
    if (ride_.samples.empty()) {
        if (auto& ps = PlayerScript::Instance; ps && ps->Door.get()) {
            Vec3 local = tr.inverseTransformPoint(ps->Door.get()->transform().position());
            ride_.course.doorOffset = Vec2(local.x, local.z);
        }
    }
    score::RideSample s;
    s.t = t_;
    s.position = ground(tr.position());
    s.velocity = frozen ? Vec2(0) : ground(rb->velocity());
    Vec2 f = ground(tr.forward());
    // A bus standing on end has no direction on the ground, so a fixed unit vector stands in and
    // nothing is divided by zero.
    s.forward = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec2(0, 1);
    s.routeAt = routeAtOf(tr.position());
    s.signal = signalOf(bus.indicators());
    s.frozen = frozen;
    int check = store().getInt(PrefKeys::Check);
    s.clockRuns =
        !frozen && bus.engineRunning() && check == 0 && size_t(leg_) < ride_.course.stops.size();
    s.leg = leg_;
    float speed = s.speed();
    // Runs before the push, so the samples it looks back through end at the previous step. A stop
    // reached here raises the leg from the next sample on.
    watchStops(s, frozen);
    ride_.samples.push_back(s);
    // Doors are watched while frozen too, because a bus held at a stop can still open them.
    watchDoor(bus, speed);
    if (frozen) {
        // Forgetting wheels and contacts means that whatever still touches the bus when it is
        // released is logged as new.
        wheelDown_.assign(wheelDown_.size(), false);
        touching_.clear();
        return;
    }
    watchWheels(bus, speed);
    watchContacts(bus, speed);
}

void RideRecorder::watchStops(const score::RideSample& s, bool frozen) {
    auto& stops = ride_.course.stops;
    int check = store().getInt(PrefKeys::Check);
    if (!ride_.visits.empty()) {
        score::StopVisit& last = ride_.visits.back();
        if (stops[size_t(last.stop)].pickUp && last.boardedAt < 0) {
            // Boarding ends when the stored value goes to 1 and then back to 0; a 0 seen before
            // any 1 does not count.
            if (check == 1) boardingSeen_ = true;
            if (boardingSeen_ && check == 0) last.boardedAt = s.t;
        }
    }
    if (!frozen || size_t(leg_) >= stops.size() || ride_.samples.empty()) return;
    if (glm::length(s.position - stops[size_t(leg_)].marker) > kStopReach) return;
    // The last driven sample before the stop took the bus over.
    size_t arrival = ride_.samples.size() - 1;
    // Skips back over held steps; if all were held, it ends at sample 0.
    while (arrival > 0 && ride_.samples[arrival].frozen)
        --arrival;
    ride_.visits.push_back({leg_, arrival, -1});
    boardingSeen_ = false;
    ++leg_;
}

void RideRecorder::watchDoor(BusVehicle& bus, float speed) {
    auto& ps = PlayerScript::Instance;
    Object* door = ps ? ps->Door.get() : nullptr;
    auto* anim = door ? door->getComponent<Animator>() : nullptr;
    if (!anim) return;
    const std::string& state = anim->currentState();
    float time = anim->stateTime();
    // A clip time that falls, say from 0.9 to 0.1 within DoorOpen, means the door was opened again
    // without a state change between the two steps.
    bool opened = state == "DoorOpen" && (doorState_ != "DoorOpen" || time < doorTime_);
    if (opened) ride_.doorOpenings.push_back({t_, speed, ""});
    doorState_ = state;
    doorTime_ = time;
    (void)bus;
}

void RideRecorder::watchWheels(BusVehicle& bus, float speed) {
    // A wheel past the kerb line (more than half the road from the centre line) has climbed
    // the kerb, except where a side street opens the kerb.
    size_t n = size_t(std::max(0, bus.wheelCount()));
    // Resizing keeps the known wheels' state; added wheels start as not over the kerb.
    wheelDown_.resize(n, false);
    bool atJunction = false;
    for (float at : junctions_)
        if (std::abs(routeAt_ - at) < halfWidth_ * 2 + 6) atJunction = true;
    Object* root = levelRoot_.get();
    bool struck = false;
    for (size_t i = 0; i < n; ++i) {
        Vec3 p;
        bool over = false;
        if (root && !atJunction && bus.wheelContact(int(i), p)) {
            Vec3 local = root->transform().inverseTransformPoint(p);
            over = route_.distanceTo(local) > halfWidth_ + kerbMargin;
        }
        // Only the step on which a wheel crosses counts, and several wheels crossing together make
        // one strike.
        if (over && !wheelDown_[i]) struck = true;
        wheelDown_[i] = over;
    }
    if (struck) ride_.kerbStrikes.push_back({t_, speed, "kerb"});
}

void RideRecorder::watchContacts(BusVehicle& bus, float speed) {
    auto* rb = bus.getComponent<Rigidbody>();
    PhysicsWorld* pw = PhysicsWorld::of(gameObject()->world());
    if (!rb || !pw) return;
    // Plain addresses, used only to compare with the previous step and never followed, so a
    // collider destroyed meanwhile is not touched.
    std::vector<const void*> now;
    for (Collider* c : pw->touching(*rb)) {
        // The bus's own colliders and those of its children are not collisions.
        if (!c || c->gameObject()->isDescendantOf(bus.gameObject()) ||
            c->gameObject() == bus.gameObject())
            continue;
        now.push_back(c);
        if (std::find(touching_.begin(), touching_.end(), c) == touching_.end())
            ride_.collisions.push_back({t_, speed, c->gameObject()->name()});
    }
    touching_ = std::move(now);
}

void RideRecorder::reflect(ClassBuilder<RideRecorder>& c) {
    c.field("levelFormat", &RideRecorder::levelFormat)
        .field("kerbMargin", &RideRecorder::kerbMargin)
        .field("defaultSpeedLimit", &RideRecorder::defaultSpeedLimit)
        .field("driveHud", &RideRecorder::driveHud);
}

}  // namespace bw
