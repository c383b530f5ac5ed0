#pragma once
// An animator plays named states of keyframed properties: a door's "DoorOpen" and
// "DoorCloseAnim", a camera move, a fuel gauge filling, a wiper's sweep. Each state holds
// tracks; a track moves one property (see PropertyAccess.h) of one object through its keys.
//
// A state that does not loop ends on its last key exactly and holds it. Switching the
// animator off freezes it where it is; switching it on plays the default state from its
// start (an animator waiting to be switched on is how a gauge "starts filling").
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

struct AnimKey {
    float t = 0;           // seconds into the state
    std::vector<float> v;  // the property's value at t
    static void reflect(RecordBuilder<AnimKey>& r) {
        r.field("t", &AnimKey::t).field("v", &AnimKey::v);
    }
};

struct AnimTrack {
    // A child path below the animator's object ("Door/LeafA", ".." for its parent); "" is
    // the animator's own object. Paths, not references, so that a copied bus animates its own door.
    std::string target;
    std::string property;
    std::string interpolation = "linear";  // linear, step or smooth
    std::vector<AnimKey> keys;             // by time
    static void reflect(RecordBuilder<AnimTrack>& r) {
        r.field("target", &AnimTrack::target)
            .field("property", &AnimTrack::property)
            .field("interpolation", &AnimTrack::interpolation)
            .field("keys", &AnimTrack::keys);
    }
};

struct AnimState {
    std::string name;
    float length = 0;  // seconds; 0: the time of the last key of any track
    bool loop = false;
    float speed = 1;
    std::string next;  // played when this state ends (non-looping states only)
    std::vector<AnimTrack> tracks;
    static void reflect(RecordBuilder<AnimState>& r) {
        r.field("name", &AnimState::name)
            .field("length", &AnimState::length)
            .field("loop", &AnimState::loop)
            .field("speed", &AnimState::speed)
            .field("next", &AnimState::next)
            .field("tracks", &AnimState::tracks);
    }
};

class Animator : public Component {
  public:
    std::vector<AnimState> states;
    std::string defaultState;  // played from its start whenever the animator is switched on
    float speed = 1;
    bool unscaledTime = false;  // play on real time (pause menus)

    // Plays a state from its start; an unknown name is logged and changes nothing.
    void play(const std::string& state);
    void play(const std::string& state, float normalizedTime);
    bool hasState(const std::string& state) const;
    const std::string& currentState() const;  // "" when none plays
    float stateTime() const { return time_; }
    float normalizedTime() const;
    bool finished() const { return finished_; }  // a non-looping state has reached its end
    void sample();  // applies the current state at the current time, now

    void awake() override;
    void onEnable() override;
    void update() override;
    static void reflect(ClassBuilder<Animator>& c);

  private:
    float lengthOf(const AnimState& s) const;
    void apply(const AnimTrack& track, float t);
    int current_ = -1;
    float time_ = 0;
    bool finished_ = false;
    std::vector<std::string> reported_;  // problems already logged, once each
};

}  // namespace bw
