#pragma once
// Keeps a reward button disabled, its decorations hidden, until a rewarded ad is loaded,
// polling the facade in real time (so it goes on while the game's time is stopped).
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class RewardReadyCheck : public Component {
  public:
    Ref<Button> RewardedBtn;  // the button on the same object when the scene leaves it empty
    float RecheckTime = 2;
    std::vector<ObjectRef> heirarchy;  // the button's node, then every node below it

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    Routine CheckIfRewardReady();

    static void reflect(ClassBuilder<RewardReadyCheck>& c);

  private:
    bool rewardedReady() const;
    RoutineHandle check_;
};

}  // namespace bw
