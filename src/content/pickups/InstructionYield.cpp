/*
 * Polls the other panels each frame and writes the group's alpha and raycast blocking from the
 * answer, so nothing has to tell it when a panel opens or closes.
 */
#include "content/pickups/InstructionYield.h"

#include <algorithm>

namespace bw {

bool InstructionYield::yielding() const {
    return std::any_of(panels.begin(), panels.end(), [](const ObjectRef& p) {
        // A reference that gives no object counts as not shown.
        const Object* o = p.get();
        return o && o->activeInHierarchy();
    });
}

void InstructionYield::lateUpdate() {
    CanvasGroup* g = group.get();
    if (!g) return;
    bool away = yielding();
    g->alpha = away ? 0.0f : 1.0f;
    g->blocksRaycasts = !away;
}

void InstructionYield::reflect(ClassBuilder<InstructionYield>& c) {
    c.field("group", &InstructionYield::group).field("panels", &InstructionYield::panels);
}

}  // namespace bw
