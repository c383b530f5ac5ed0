/*
 * Runs timed clips against scene objects. play() resets the clock and the per-clip state, then
 * advance() moves the clock on, begins each clip whose start has come and steps it until it is
 * done. runs_ pairs with clips by index and is sized in play(), so the clip list has to keep its
 * length while playing. Show, hide and animator clips finish in begin(); moves and turns carry on
 * in step().
 */
#include "platform/anim/TimelinePlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/anim/Ease.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace bw {

float TimelinePlayer::duration() const {
    float end = 0;
    for (const auto& c : clips)
        end = std::max(end, c.start + std::max(0.0f, c.duration));
    return end;
}

void TimelinePlayer::onEnable() {
    if (playOnEnable) play();
}

void TimelinePlayer::play() {
    runs_.assign(clips.size(), Run{});
    time_ = 0;
    playing_ = true;
    advance(0);  // clips at time 0 take effect at once
}

void TimelinePlayer::stop() {
    playing_ = false;
}

void TimelinePlayer::update() {
    if (!playing_) return;
    advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void TimelinePlayer::advance(float dt) {
    time_ += dt;
    bool allDone = true;
    // Clips run in list order, and playing_ is tested for each one because a clip's action can
    // lead back to stop().
    for (size_t i = 0; i < clips.size() && playing_; ++i) {
        if (!runs_[i].started && time_ >= clips[i].start) begin(i);
        if (runs_[i].started && !runs_[i].done) step(i);
        allDone = allDone && runs_[i].done;
    }
    if (!playing_ || !allDone) return;
    if (loop && duration() > 0) {
        // Read before play() zeroes time_: a 2 s move that ends at 2.1 s leaves 0.1 s for the next
        // round, so loops do not drift.
        float over = time_ - duration();
        play();
        advance(over);
    } else {
        playing_ = false;
    }
}

void TimelinePlayer::begin(size_t i) {
    const TimelineClip& c = clips[i];
    Run& r = runs_[i];
    r.started = true;
    Object* o = c.target.get();
    if (!o) {
        r.done = true;
        return;
    }
    if (c.action == "move") {
        r.from = c.world ? o->transform().position() : o->transform().localPosition();
        if (c.faceMovement) {
            Object* parent = o->parent();
            // The heading is worked out in world space, so a local destination goes through the
            // parent first. A direction of (1, 0, 0) gives atan2(1, 0), a yaw of 90 degrees; a
            // purely vertical move keeps the old facing.
            Vec3 worldTo = c.world || !parent ? c.to : parent->transform().transformPoint(c.to);
            Vec3 dir = worldTo - o->transform().position();
            if (glm::length(Vec2(dir.x, dir.z)) > 1e-4f) {
                o->transform().setRotation(glm::angleAxis(std::atan2(dir.x, dir.z), Vec3(0, 1, 0)));
            }
        }
    } else if (c.action == "rotate") {
        r.from = o->transform().localEulerAngles();
    } else if (c.action == "show" || c.action == "hide") {
        o->setActive(c.action == "show");
        r.done = true;
    } else if (c.action == "play") {
        if (auto* a = o->getComponent<Animator>()) a->play(c.state);
        r.done = true;
    } else {
        logError("TimelinePlayer on '" + gameObject()->path() + "': clip " + std::to_string(i) +
                 " has an unknown action \"" + c.action + "\" (move, rotate, show, hide, play)");
        r.done = true;
    }
}

void TimelinePlayer::step(size_t i) {
    const TimelineClip& c = clips[i];
    Run& r = runs_[i];
    Object* o = c.target.get();
    if (!o) {
        r.done = true;
        return;
    }
    // At 1.5 s a clip with start 1 and duration 2 is at 0.25; a duration of zero or less goes
    // straight to the end.
    float p = c.duration > 0 ? (time_ - c.start) / c.duration : 1.0f;
    if (p >= 1) r.done = true;
    Ease ease = easeFromName(c.ease).value_or(Ease::Linear);
    // Rotations blend each angle on its own: 350 to 10 passes through 180, not the short way
    // round.
    Vec3 v = r.done ? c.to : r.from + (c.to - r.from) * applyEase(ease, p);
    if (c.action == "move") {
        c.world ? o->transform().setPosition(v) : o->transform().setLocalPosition(v);
    } else {
        o->transform().setLocalEulerAngles(v);
    }
}

void TimelinePlayer::reflect(ClassBuilder<TimelinePlayer>& c) {
    c.field("clips", &TimelinePlayer::clips)
        .field("playOnEnable", &TimelinePlayer::playOnEnable)
        .field("loop", &TimelinePlayer::loop)
        .field("unscaledTime", &TimelinePlayer::unscaledTime)
        .op("Play", ArgKind::None, [](TimelinePlayer& t, const OpArg&) { t.play(); })
        .op("Stop", ArgKind::None, [](TimelinePlayer& t, const OpArg&) { t.stop(); });
}

}  // namespace bw
