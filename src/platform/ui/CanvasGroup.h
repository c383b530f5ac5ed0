#pragma once
// Fades and disables a whole part of the interface: alpha multiplies everything below it,
// interactable false makes its buttons, sliders and fields inert, blocksRaycasts false lets
// the pointer through to what is underneath.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    static void reflect(ClassBuilder<CanvasGroup>& c);
};

}  // namespace bw
