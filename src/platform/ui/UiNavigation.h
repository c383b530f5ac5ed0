#pragma once
// Moving through the interface without a pointer: arrows, Tab, the gamepad's d-pad and left
// stick move a focus between the elements a click could reach (a panel over the screen hides
// what it covers); Enter, Space and the pad's A press the focused element; left and right
// move a focused slider; Esc and the pad's B press the topmost reachable `cancel` button,
// and Enter or A with nothing focused the topmost `submit` button. The focus shows as the
// element's hover look plus a ring; the first pointer move hands the interface back to the
// pointer.
#include <functional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/ui/UiTree.h"

namespace bw {

class UiNavigation {
  public:
    enum class Move { None, Up, Down, Left, Right, Next, Previous };

    // A key of this frame; returns whether navigation used it.
    bool onKey(const UiFrame& frame, const InputEvent& e);
    // The left stick pushed past half way moves once, then again every 0.3 s while held. The
    // frame is asked for only when the stick moves the focus: building it walks every canvas,
    // and a stick at rest (every headless frame, every driving frame) needs none.
    void onStick(const std::function<const UiFrame&()>& frame, Vec2 stick, double now);
    void onPointerMoved() { focus_.reset(); }
    void reset() { focus_.reset(); }

    // A focused element that has since been hidden (its panel closed) counts as no focus, so
    // that Enter goes back to the panel's main button.
    Object* focused() const {
        Object* o = focus_.get();
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    // Whether the focus ring belongs on o this frame.
    bool showsFocus(const Object* o) const { return o && focus_.get() == o; }

    // The elements a click could reach, in reading order (top to bottom, left to right).
    static std::vector<int> reachable(const UiFrame& frame);
    // The node the focus moves to from node `from` (-1: none yet), -1 when there is none.
    static int target(const UiFrame& frame, const std::vector<int>& nodes, int from, Move move);

  private:
    void move(const UiFrame& frame, Move m);
    bool activate(const UiFrame& frame);
    bool pressFlagged(const UiFrame& frame, bool cancel);
    bool nudgeSlider(const UiFrame& frame, int direction);

    ObjectRef focus_;
    Move stickMove_ = Move::None;
    double stickNext_ = 0;
};

}  // namespace bw
