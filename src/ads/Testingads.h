#pragma once
// Button operations for trying ads out in a scene: banners by slot, the facade's interstitial
// (Max) entry and its rewarded entry.
#include "platform/core/Registry.h"

namespace bw {

class Testingads : public Component {
  public:
    void ShowBanner(int slot);
    void HideBanner(int slot);
    void ShowInterStitial();
    void ShowRewarded();
    void REWARD();  // always logs "REWARDED"

    static void reflect(ClassBuilder<Testingads>& c);
};

}  // namespace bw
