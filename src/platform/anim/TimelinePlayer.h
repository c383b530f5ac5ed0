#pragma once
// A timeline player plays a sequence of clips when it is switched on (passengers walking to
// the door and boarding, leaving at the final stop): moves, turns, shows, hides and animator
// states on objects of the scene, each at its own start time. Switching it off stops it where
// it is; switching it on again plays it again from the start.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

struct TimelineClip {
    float start = 0;     // seconds after the timeline starts
    float duration = 0;  // move and rotate: how long the motion takes
    ObjectRef target;
    // move: to a position; rotate: to Euler angles; show; hide; play: the animator state `state`
    std::string action = "move";
    Vec3 to{0, 0, 0};
    bool world = false;         // move: `to` is a world position, not a local one
    bool faceMovement = false;  // move: turn to face the way it walks
    std::string state;
    std::string ease = "Linear";
    static void reflect(RecordBuilder<TimelineClip>& r) {
        r.field("start", &TimelineClip::start)
            .field("duration", &TimelineClip::duration)
            .field("target", &TimelineClip::target)
            .field("action", &TimelineClip::action)
            .field("to", &TimelineClip::to)
            .field("world", &TimelineClip::world)
            .field("faceMovement", &TimelineClip::faceMovement)
            .field("state", &TimelineClip::state)
            .field("ease", &TimelineClip::ease);
    }
};

class TimelinePlayer : public Component {
  public:
    std::vector<TimelineClip> clips;
    bool playOnEnable = true;
    bool loop = false;
    bool unscaledTime = false;

    void play();  // from the start
    void stop();
    bool playing() const { return playing_; }
    float time() const { return time_; }
    float duration() const;  // when the last clip ends

    void onEnable() override;
    void onDisable() override { stop(); }
    void update() override;
    static void reflect(ClassBuilder<TimelinePlayer>& c);

  private:
    struct Run {
        bool started = false;
        bool done = false;
        Vec3 from{0, 0, 0};
    };
    void advance(float dt);
    void begin(size_t i);
    void step(size_t i);
    std::vector<Run> runs_;
    float time_ = 0;
    bool playing_ = false;
};

}  // namespace bw
