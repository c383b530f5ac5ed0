/*
 * Plays keyframed states: each update advances the time of the current state, wraps or stops it at
 * the state's length, then writes every track's value to its target object. awake sorts the keys
 * first, because both the evaluation and the length of a state rely on their order. play only
 * selects a state and a time; values reach the objects through sample, which update calls.
 * Problems are remembered by their text, so a broken track does not log every frame.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/PropertyAccess.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace bw {

namespace {

// Eases in and out with zero slope at both ends: 0.25 gives 0.15625, 0.5 stays 0.5.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

// The value of a track at time t: the first key before it starts, the last key exactly from
// its time on.
void evaluate(const AnimTrack& track, float t, std::vector<float>& out) {
    // Needs at least one key, which apply checks, and keys sorted by time.
    const auto& keys = track.keys;
    if (t <= keys.front().t) {
        out = keys.front().v;
        return;
    }
    if (t >= keys.back().t) {
        out = keys.back().v;
        return;
    }
    // Finds the first key later than t. With keys at 0, 1 and 3 and t = 2, a is the key at 1, b
    // the key at 3, and u below is 0.5. Of several keys at the same time, the last one becomes a,
    // which gives a clean jump.
    size_t i = 1;
    while (i < keys.size() && keys[i].t <= t)
        ++i;
    const AnimKey &a = keys[i - 1], &b = keys[i];
    if (track.interpolation == "step") {
        out = a.v;
        return;
    }
    float u = (t - a.t) / std::max(1e-6f, b.t - a.t);
    if (track.interpolation == "smooth") u = smooth(u);
    // Keys with different numbers of values blend only the values both have.
    out.resize(std::min(a.v.size(), b.v.size()));
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = a.v[k] + (b.v[k] - a.v[k]) * u;
}

}  // namespace

void Animator::awake() {
    for (auto& s : states) {
        for (auto& tr : s.tracks) {
            // Stable, so keys with equal times keep their written order, which decides the value
            // after a jump.
            std::stable_sort(tr.keys.begin(), tr.keys.end(),
                             [](const AnimKey& a, const AnimKey& b) { return a.t < b.t; });
        }
    }
}

void Animator::onEnable() {
    if (!defaultState.empty()) play(defaultState);
}

bool Animator::hasState(const std::string& name) const {
    return std::any_of(states.begin(), states.end(),
                       [&](const AnimState& s) { return s.name == name; });
}

const std::string& Animator::currentState() const {
    // The result is a reference, so the empty name has to outlive the call.
    static const std::string none;
    return current_ >= 0 ? states[size_t(current_)].name : none;
}

// A length above zero wins over the keys. Otherwise the latest key of all tracks counts: tracks
// ending at 1 and 2.5 give 2.5.
float Animator::lengthOf(const AnimState& s) const {
    if (s.length > 0) return s.length;
    float end = 0;
    for (const auto& tr : s.tracks) {
        if (!tr.keys.empty()) end = std::max(end, tr.keys.back().t);
    }
    return end;
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    float len = lengthOf(states[size_t(current_)]);
    // A state without length counts as at its end, which also avoids dividing by zero.
    return len > 0 ? time_ / len : 1.0f;
}

void Animator::play(const std::string& name) {
    play(name, 0);
}

void Animator::play(const std::string& name, float normalizedTime) {
    auto it = std::find_if(states.begin(), states.end(),
                           [&](const AnimState& s) { return s.name == name; });
    if (it == states.end()) {
        std::string what = "no state \"" + name + "\"";
        if (std::find(reported_.begin(), reported_.end(), what) == reported_.end()) {
            reported_.push_back(what);
            logError("Animator on '" + (gameObject() ? gameObject()->path() : std::string("?")) +
                     "': " + what);
        }
        return;
    }
    // Playing the current state again restarts it. The objects keep their old values until the
    // next update or sample.
    current_ = int(it - states.begin());
    time_ = std::clamp(normalizedTime, 0.0f, 1.0f) * lengthOf(*it);
    finished_ = false;
}

void Animator::update() {
    if (current_ < 0) return;
    float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    const AnimState& s = states[size_t(current_)];
    float len = lengthOf(s);
    if (!finished_) time_ += dt * speed * s.speed;
    if (s.loop && len > 0) {
        // fmod keeps the sign of the time, so running backwards needs the step below: -0.25 in a
        // state of length 1 becomes 0.75.
        time_ = std::fmod(time_, len);
        if (time_ < 0) time_ += len;
    } else if (time_ >= len) {
        // Pinned to the length so that a long frame cannot overshoot. A looping state without
        // length also lands here, but it does not go on to its next state.
        time_ = len;
        finished_ = true;
    }
    // Applied before the switch below, so the final values are written even when another state
    // follows. That state starts at 0; time beyond the end is not carried over.
    sample();
    if (finished_ && !s.loop && !s.next.empty()) play(s.next);
}

void Animator::sample() {
    if (current_ < 0) return;
    for (const auto& tr : states[size_t(current_)].tracks)
        apply(tr, time_);
}

void Animator::apply(const AnimTrack& track, float t) {
    if (track.keys.empty()) return;
    // Looked up on every call, so a target that is added or renamed later is picked up.
    Object* target = gameObject()->find(track.target);
    if (!target) {
        std::string err = "no object at \"" + track.target + "\" below it";
        if (std::find(reported_.begin(), reported_.end(), err) == reported_.end()) {
            reported_.push_back(err);
            logError("Animator on '" + gameObject()->path() + "': " + err);
        }
        return;
    }
    std::vector<float> value;
    evaluate(track, t, value);
    Status set = setProperty(*target, track.property, value);
    const std::string& err = set.error();
    if (!set && std::find(reported_.begin(), reported_.end(), err) == reported_.end()) {
        reported_.push_back(err);
        logError("Animator on '" + gameObject()->path() + "', state \"" + currentState() +
                 "\": " + err);
    }
}

void Animator::reflect(ClassBuilder<Animator>& c) {
    c.field("states", &Animator::states)
        .field("defaultState", &Animator::defaultState)
        .field("speed", &Animator::speed)
        .field("unscaledTime", &Animator::unscaledTime)
        .op("Play", ArgKind::String, [](Animator& a, const OpArg& arg) {
            // An argument that is not a string is ignored.
            if (auto* s = std::get_if<std::string>(&arg)) a.play(*s);
        });
}

}  // namespace bw
