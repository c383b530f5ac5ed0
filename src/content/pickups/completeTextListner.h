#pragma once
// The reward figures of the level-complete panel. The first time the panel shows, it draws a
// reward, counts the level's reward and the time taken up, and a second later counts the
// stored "UserMoney" total up by the reward and stores it. The time taken is the game time the
// active bus's engine ran (minutes, and seconds in two digits).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class completeTextListner : public Component {
  public:
    Ref<Text> levelReward, totalReward, timeTakenMinute, timeTakenSecond;
    int32_t randomReward = 0;
    int drivenSeconds = 0;  // the time taken, read as the panel shows

    static constexpr float kCountSeconds = 0.9f;

    void delaytoActive();
    void addUserMoney();

    void onEnable() override;
    static void reflect(ClassBuilder<completeTextListner>& c);

  private:
    bool paid_ = false;
};

}  // namespace bw
