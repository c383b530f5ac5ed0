#pragma once
// Holds the level still while a full-screen ad covers it, as a phone pauses a game under an
// ad: the player sees nothing of the level then, so the bus must not drive on (or the intro
// play on) unseen. Scaled time stands still and the sound pauses; the game's own time scale
// (its pause, a countdown) is left as it is. Only in the level: the loading screen's ad is
// meant to be watched while the level loads.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class HoldUnderAds : public Component {
  public:
    bool holding() const { return holding_; }

    void update() override;
    void onDisable() override;
    static void reflect(ClassBuilder<HoldUnderAds>&) {}

  private:
    void hold(bool on);
    bool holding_ = false;
};

}  // namespace bw
