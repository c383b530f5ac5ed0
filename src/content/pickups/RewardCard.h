#pragma once
// Shows the reward figures beside the level controller's complete panel while that panel is
// up, so the figures (completeTextListner, on the card) count up when the level completes.
// The complete panel is the level's own; the card only follows it.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class RewardCard : public Component {
  public:
    ObjectRef card;  // hidden until the complete panel shows

    void update() override;
    static void reflect(ClassBuilder<RewardCard>& c);
};

}  // namespace bw
