#pragma once
// Frames the level's opening as a film: while the letterbox is up (an intro plays it, and a
// level without an intro gets a short title card of its own at its hand-over), the caption
// in the bars is all the interface there is. The driving interface (the `hidden` objects:
// the cockpit, the controls, the instruction panels) fades out and lets the pointer through,
// and comes back when the bars go.
//
// Nothing here changes whether an object is shown: the sequences keep that as they are, and
// their routines, typing and timings run on under the frame. Fading goes through a CanvasGroup
// on each hidden object (one of its own where the object has none, else the object's own,
// put back as it was when the frame ends).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class CanvasGroup;

class CutsceneFrame : public Component {
  public:
    ObjectRef letterbox;     // the bars: the frame is up while they show
    ObjectRef captionPanel;  // the caption in the bars
    Ref<Text> caption;
    std::vector<ObjectRef> hidden;  // faded out while the frame is up
    // Faded out too, but still reached by the pointer and the keys: the HUD, whose pause
    // button Esc presses during an intro as at any other time.
    std::vector<ObjectRef> hiddenReachable;
    // While one of these shows (the pause panel, the settings screen), the frame stands
    // aside, so the player sees the panel they asked for.
    std::vector<ObjectRef> above;
    // A level without an intro: its number and title in the bars this long (scaled seconds)
    // from the scene's start; 0 leaves the hand-over unframed.
    float handOverSeconds = 2.2f;

    bool framed() const;
    bool handOverShown() const { return handOver_; }

    void start() override;
    void lateUpdate() override;
    static void reflect(ClassBuilder<CutsceneFrame>& c);

  private:
    Routine HandOver();
    void fadeOut(bool first);
    void fadeIn();
    struct Faded {
        struct Was {
            float alpha = 1;
            bool interactable = true, blocksRaycasts = true;
        };
        Ref<CanvasGroup> group;
        bool own;  // made here: back to fully shown
        bool reachable;
        Was before;  // the object's own group as the frame found it
    };
    std::vector<Faded> faded_;
    bool wasOn_ = false;
    bool handOver_ = false;
};

}  // namespace bw
