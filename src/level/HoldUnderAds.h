#pragma once
// Holds the level still while a full-screen ad covers it, as a phone pauses a game under an
// ad: the player sees nothing of the level then, so the bus must not drive on (or the intro
// play on) unseen. Scaled time stands still and the sound pauses; the game's own time scale
// (a countdown, say) is left as it is. Only in the level: the loading screen's ad is meant to
// be watched while the level loads.
//
// The pause panel holds the level's game time the same way (an intro, the final stop's wait
// and the complete panel's 4 s wait for the player), with the sound left on for the panel's
// own clicks; not once the panel's Home has put up the loading screen that leaves the level.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class HoldUnderAds : public Component {
  public:
    bool holding() const { return holding_; }
    bool holdingForThePause() const { return pauseHolding_; }

    void update() override;
    void onDisable() override;
    static void reflect(ClassBuilder<HoldUnderAds>&) {}

  private:
    void hold(bool on);
    void holdForThePause(bool on);
    bool holding_ = false;
    bool pauseHolding_ = false;
};

}  // namespace bw
