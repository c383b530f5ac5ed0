#pragma once
// The reward figures of the level-complete panel. The first time the panel shows, it draws a
// reward, counts the level's reward and the time figures up, and a second later counts the
// stored "UserMoney" total up by the reward and stores it. The time figures are drawn at
// random, not measured.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class completeTextListner : public Component {
  public:
    Ref<Text> levelReward, totalReward, timeTakenMinute, timeTakenSecond;
    int32_t randomReward = 0;

    static constexpr float kCountSeconds = 0.9f;

    void delaytoActive();
    void addUserMoney();

    void onEnable() override;
    static void reflect(ClassBuilder<completeTextListner>& c);

  private:
    bool paid_ = false;
};

}  // namespace bw
