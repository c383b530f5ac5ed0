/*
 * Registers CanvasGroup's four fields with the class builder, each under the same name as its
 * member.
 */
#include "platform/ui/CanvasGroup.h"

namespace bw {

void CanvasGroup::reflect(ClassBuilder<CanvasGroup>& c) {
    c.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace bw
