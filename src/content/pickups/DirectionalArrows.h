#pragma once
// Scrolls the texture of a direction-arrow mesh so the arrows seem to run along the road.
// The spec'd scroll is along the texture's u; this engine's "arrows" texture points its
// chevrons along v, so `alongV` turns the same scroll onto v for strips that use it.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class DirectionalArrows : public Component {
  public:
    float speed = 0.6f;
    bool alongV = false;

    void update() override;
    static void reflect(ClassBuilder<DirectionalArrows>& c);
};

}  // namespace bw
