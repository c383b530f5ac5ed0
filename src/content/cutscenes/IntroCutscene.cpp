/*
 * Plays an intro from a clock that onEnable resets and update advances. The first lateUpdate calls
 * prepare, which has gather turn the route into a polyline with running lengths, then hides the
 * real bus and sets out its double and the passengers. Each lateUpdate then places the bus, the
 * camera and the caption from the clock alone. onDisable gives back the looks and controls that
 * prepare switched off, using the lists prepare filled.
 */
#include "content/cutscenes/IntroCutscene.h"

#include <algorithm>
#include <cmath>

#include "content/cutscenes/CutScenesController.h"
#include "level/cockpit/LevelLinks.h"
#include "platform/anim/Ease.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw {

namespace {

constexpr Vec3 kUp{0, 1, 0};

// A name that is not a known ease falls back to linear, so a misspelt shot still moves.
float eased(const std::string& name, float k) {
    auto e = easeFromName(name);
    return applyEase(e ? *e : Ease::Linear, k);
}

// Horizontal unit direction. A vertical or zero vector has none, so +Z stands in and no division
// by zero occurs.
Vec3 flat(Vec3 v) {
    v.y = 0;
    float l = glm::length(v);
    return l > 1e-4f ? v / l : Vec3(0, 0, 1);
}

// A quarter turn in the ground plane: forward (0,0,1) gives (1,0,0).
Vec3 rightOf(const Vec3& fwd) {
    return Vec3(fwd.z, 0, -fwd.x);
}

// Drops a point within 0.1 of the previous one, so a waypoint shared by two legs counts once and
// segments keep a usable length.
void appendPoint(std::vector<Vec3>& points, const Vec3& p) {
    if (points.empty() || glm::length(points.back() - p) > 0.1f) points.push_back(p);
}

void look(Object& cam, const Vec3& from, const Vec3& at) {
    cam.transform().setPosition(from);
    // With eye and aim at the same place there is no direction to look in, so the old rotation is
    // kept.
    if (glm::length(at - from) > 1e-3f) cam.transform().lookAt(at);
}

}  // namespace

void IntroCutscene::gather() {
    points_.clear();
    World& w = gameObject()->world();
    Object* r = route.empty() ? nullptr : w.findPath(route);
    bool haveStop = false;
    if (r) {
        bool legs = false;
        for (const auto& leg : r->children()) {
            if (leg->name().rfind("Leg", 0) != 0) continue;
            legs = true;
            for (const auto& p : leg->children())
                appendPoint(points_, p->transform().position());
            // The first leg that yields points ends at the first stop; later legs only lengthen
            // the route.
            if (!haveStop && !points_.empty()) {
                stopPos_ = points_.back();
                haveStop = true;
            }
        }
        // A route without Leg children is read as a plain list of waypoints. It names no stop, so
        // standInStop places one.
        if (!legs) {
            for (const auto& p : r->children())
                appendPoint(points_, p->transform().position());
        }
    }
    if (points_.size() < 2) {
        points_.clear();
        haveStop = false;
        if (Object* s = standInRoute.get()) {
            for (const auto& p : s->children())
                appendPoint(points_, p->transform().position());
        }
    }
    if (points_.size() < 2) {
        points_ = {transform().position(), transform().position() + Vec3(0, 0, 100)};
    }
    Object* start = startPose.empty() ? nullptr : w.findPath(startPose);
    startPos_ = start ? start->transform().position() : points_.front();
    startFwd_ = start ? flat(start->transform().forward()) : flat(points_[1] - points_[0]);
    // Joins the start pose to the route when they are more than 1 apart. This has to precede the
    // length table, which needs one entry per point.
    if (glm::length(points_.front() - startPos_) > 1.0f) points_.insert(points_.begin(), startPos_);

    // Entry i is the distance from the start to point i: points at 0, 30 and 70 along a line give
    // {0, 30, 70}.
    cumulative_.assign(1, 0.0f);
    for (size_t i = 1; i < points_.size(); ++i)
        cumulative_.push_back(cumulative_.back() + glm::length(points_[i] - points_[i - 1]));
    length_ = cumulative_.back();
    // Uses along, so the table and length_ must be complete by now.
    if (!haveStop) stopPos_ = along(length_ * standInStop);
    float stopAt = 0;
    for (size_t i = 0; i < points_.size(); ++i) {
        if (glm::length(points_[i] - stopPos_) < 0.5f) stopAt = cumulative_[i];
    }
    // Sampling 1 before the stop makes tangent span from 3 before to 1 past it, so the heading is
    // mostly that of the approach, even if the route bends at the stop. A stop that matches no
    // waypoint uses the standInStop fraction.
    stopFwd_ = tangent(stopAt > 0 ? stopAt - 1.0f : length_ * standInStop);
}

Vec3 IntroCutscene::along(float d) const {
    if (points_.empty()) return Vec3(0);
    d = std::clamp(d, 0.0f, length_);
    // Finds the first entry beyond d, the end of the segment holding it. With {0, 30, 70} and d =
    // 45 that is entry 2, and k = 15 / 40 = 0.375. At the full length no entry is beyond, so the
    // last point is returned.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    size_t i = size_t(std::max<std::ptrdiff_t>(1, it - cumulative_.begin()));
    if (i >= points_.size()) return points_.back();
    float seg = cumulative_[i] - cumulative_[i - 1];
    float k = seg > 1e-4f ? (d - cumulative_[i - 1]) / seg : 0;
    return glm::mix(points_[i - 1], points_[i], k);
}

// Measures across 4 of route, which softens corners. At either end along clamps one sample,
// leaving a span of 2.
Vec3 IntroCutscene::tangent(float d) const {
    return flat(along(d + 2.0f) - along(d - 2.0f));
}

// The last entry already started wins, so shots must be listed in order of start. Duration is not
// looked at: a finished shot holds its final view until the next begins. Before the first start
// the result is null and the camera stays put.
const CutsceneShot* IntroCutscene::shotAt(float t) const {
    const CutsceneShot* found = nullptr;
    for (const auto& s : shots) {
        if (t >= s.start) found = &s;
    }
    return found;
}

// Only the clock and flag are reset here; placement waits for prepare.
void IntroCutscene::onEnable() {
    time_ = 0;
    prepared_ = false;
    if (Object* cam = camera.get()) cam->setActive(true);
    if (Object* bars = letterbox.get()) bars->setActive(true);
}

// Runs in the intro's first after-update pass, once the level set-up has built the level's
// content and put the player's bus at its start, whatever order the parts started in.
void IntroCutscene::prepare() {
    prepared_ = true;
    gather();
    // The player's bus stands at the start, out of sight, while its double drives in: only
    // its looks are switched off, so the bus itself and everything on it stays as the level
    // set it up. The double is a picture only: it neither drives nor collides.
    if (BusVehicle* b = BusVehicle::active()) {
        for (MeshRenderer* r : b->gameObject()->getComponentsInChildren<MeshRenderer>(true)) {
            // Only renderers that were on are remembered, so those already off stay off when
            // onDisable restores the rest.
            if (!r->enabled()) continue;
            r->setEnabled(false);
            hiddenLooks_.emplace_back(r);
        }
    }
    // The on-screen pedals and steering would drive a bus the player cannot see: they come
    // back with the driving view.
    Object* controls = LevelLinks::drivingControls(gameObject()->world());
    // Controls that were already hidden are not recorded, so the intro's end does not show them.
    if (controls && controls->activeSelf()) {
        controls->setActive(false);
        hiddenControls_ = controls;
    }
    if (Object* group = bus.get()) {
        group->setActive(true);
        int car = CutScenesController::currentCar();
        for (size_t i = 0; i < group->childCount(); ++i) {
            Object* double_ = group->child(i);
            for (Collider* c : double_->getComponentsInChildren<Collider>(true))
                c->setEnabled(false);
            if (auto* v = double_->getComponent<BusVehicle>()) v->setEnabled(false);
            // Out-of-range bus numbers take the nearest double: with four children, 7 shows the
            // last and -1 the first. An empty group never enters the loop, so the clamp's upper
            // bound is not below 0.
            double_->setActive(int(i) == std::clamp(car, 0, int(group->childCount()) - 1));
        }
    }
    if (Object* p = passengers.get()) {
        // Stands the figures 4.2 to the right of the route at the stop, facing back towards it.
        Vec3 at = stopPos_ + rightOf(stopFwd_) * 4.2f;
        p->transform().setPosition(at);
        p->transform().lookAt(at - rightOf(stopFwd_));
        p->setActive(true);
    }
}

void IntroCutscene::onDisable() {
    if (Object* group = bus.get()) group->setActive(false);
    if (Object* p = passengers.get()) p->setActive(false);
    if (Object* panel = captionPanel.get()) panel->setActive(false);
    if (Object* bars = letterbox.get()) bars->setActive(false);
    // The references are checked because a renderer may have been destroyed while the intro
    // played. Clearing the list keeps a later showing from restoring old entries.
    for (const auto& r : hiddenLooks_) {
        if (MeshRenderer* m = r.get()) m->setEnabled(true);
    }
    hiddenLooks_.clear();
    if (Object* controls = hiddenControls_.get()) controls->setActive(true);
    hiddenControls_ = ObjectRef();
}

void IntroCutscene::update() {
    time_ += Time::deltaTime();
}

// The bus closes in along its start heading and slows as it arrives. With the defaults, at 3
// seconds k is 0.5 and s is 0.875, leaving 45 * 0.125 = 5.6 to go. Before arriveStart it waits at
// the full distance; a zero duration puts it at the start at once.
void IntroCutscene::placeBus() {
    Object* group = bus.get();
    if (!group) return;
    float k =
        arriveDuration > 0 ? std::clamp((time_ - arriveStart) / arriveDuration, 0.0f, 1.0f) : 1.0f;
    float s = applyEase(Ease::OutCubic, k);
    group->transform().setPosition(startPos_ - startFwd_ * arriveDistance * (1 - s));
    group->transform().lookAt(group->transform().position() + startFwd_);
}

// Aims a little above the ground. Any name other than stop or bus means the start.
Vec3 IntroCutscene::focusPoint(const std::string& focus) const {
    if (focus == "stop") return stopPos_ + kUp * 1.2f;
    if (focus == "bus") {
        Object* group = bus.get();
        return (group ? group->transform().position() : startPos_) + kUp * 1.6f;
    }
    return startPos_ + kUp * 1.6f;
}

void IntroCutscene::placeCamera(const CutsceneShot& s, float k) {
    Object* cam = camera.get();
    if (!cam) return;
    // The unit of v depends on the kind: degrees for orbit, distance along the heading for track,
    // a fraction of the route for a fly-over.
    float v = s.from + (s.to - s.from) * k;
    if (s.kind == "orbit") {
        Vec3 f = focusPoint(s.focus);
        Vec3 fwd = s.focus == "stop" ? stopFwd_ : startFwd_;
        Quat turn = glm::angleAxis(glm::radians(v), kUp);
        // Angle 0 is straight behind the focus, 180 in front, and 90 on its left.
        Vec3 back = turn * (-fwd);
        look(*cam, f + back * s.distance + kUp * s.height, f);
    } else if (s.kind == "track") {
        Object* group = bus.get();
        Vec3 b = group ? group->transform().position() : startPos_;
        // The aim moves half as far as the camera: at v = 10 the camera is 10 ahead of the bus and
        // looks at a point 5 ahead.
        look(*cam, b + rightOf(startFwd_) * s.distance + startFwd_ * v + kUp * s.height,
             b + kUp * 1.5f + startFwd_ * (v * 0.5f));
    } else {
        // Any other kind is flown as a fly-over. On a route of 400, v = 0.5 puts the camera at
        // 200, looking at 230 with the default lookAhead. Near the end along clamps the aim to the
        // last point, so the view tips downwards.
        float d = v * length_;
        Vec3 here = along(d);
        Vec3 side = rightOf(tangent(d)) * s.distance * 0.25f;
        look(*cam, here + side + kUp * s.height, along(d + s.lookAhead));
    }
}

// The bus goes first because orbit and track shots read its position; the other order would leave
// the camera a frame behind.
void IntroCutscene::lateUpdate() {
    if (!prepared_) prepare();
    placeBus();
    if (const CutsceneShot* s = shotAt(time_)) {
        float k = s->duration > 0 ? std::clamp((time_ - s->start) / s->duration, 0.0f, 1.0f) : 1;
        placeCamera(*s, eased(s->ease, k));
    }
    if (Text* c = caption.get()) {
        // Of overlapping captions the later entry wins. With none due the old text stays, and the
        // panel's visibility hides it.
        const CutsceneCaption* now = nullptr;
        for (const auto& cap : captions) {
            if (time_ >= cap.start && time_ < cap.start + cap.duration) now = &cap;
        }
        if (now && c->text != now->text) c->text = now->text;
    }
    if (Object* panel = captionPanel.get()) {
        bool on = false;
        for (const auto& cap : captions)
            on = on || (time_ >= cap.start && time_ < cap.start + cap.duration);
        if (panel->activeSelf() != on) panel->setActive(on);
    }
}

// Fields ending in an underscore are not bound: they are working state, rebuilt by onEnable and
// prepare.
void IntroCutscene::reflect(ClassBuilder<IntroCutscene>& c) {
    c.field("length", &IntroCutscene::length)
        .field("route", &IntroCutscene::route)
        .field("startPose", &IntroCutscene::startPose)
        .field("standInRoute", &IntroCutscene::standInRoute)
        .field("standInStop", &IntroCutscene::standInStop)
        .field("camera", &IntroCutscene::camera)
        .field("bus", &IntroCutscene::bus)
        .field("passengers", &IntroCutscene::passengers)
        .field("caption", &IntroCutscene::caption)
        .field("captionPanel", &IntroCutscene::captionPanel)
        .field("letterbox", &IntroCutscene::letterbox)
        .field("arriveStart", &IntroCutscene::arriveStart)
        .field("arriveDuration", &IntroCutscene::arriveDuration)
        .field("arriveDistance", &IntroCutscene::arriveDistance)
        .field("shots", &IntroCutscene::shots)
        .field("captions", &IntroCutscene::captions);
}

}  // namespace bw
