#pragma once
// Keeps a standing instruction panel (the level's typed sentence) out of sight while another
// instruction panel is up over the same part of the screen (the intro's "Drive your route",
// level 3's duty), so the player reads one instruction at a time. It fades the panel's
// CanvasGroup rather than hiding the object, so the typing under it goes on and the panel
// comes back as far as it has got.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/CanvasGroup.h"

namespace bw {

class InstructionYield : public Component {
  public:
    Ref<CanvasGroup> group;         // the standing panel's group
    std::vector<ObjectRef> panels;  // the instructions it gives way to

    // True while one of panels is shown.
    bool yielding() const;

    void lateUpdate() override;  // after the routines that show and hide the other panels
    static void reflect(ClassBuilder<InstructionYield>& c);
};

}  // namespace bw
