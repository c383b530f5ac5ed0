#pragma once
// Switches on the bus model the player chose in the garage and publishes it as the active
// bus; the level set-up then moves it to the level's start.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class ActiveBus : public Component {
  public:
    static inline std::shared_ptr<ActiveBus> Instance;

    std::vector<ObjectRef> Players;  // the four bus models, by bus number
    ObjectRef ActivePlayer;          // empty until the component starts

    void onEnable() override;
    static void reflect(ClassBuilder<ActiveBus>& c);

  private:
    bool chosen_ = false;
};

}  // namespace bw
