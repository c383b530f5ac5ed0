#pragma once
// One ad network as the facade reaches it. AdsController keeps one family of entry points per
// network (ShowBannerAd_Admob, ShowBannerAd_Max, ShowBannerAd_AltAds, ...), since scenes and
// screens call them by name; each is a one-line forward to its network's object behind the
// removed check where the family has one, and the All family walks adPriority over this
// interface. AdmobNetwork.h does the work; InertNetworks.h holds the two that do not.
#include "ads/AdFamilies.h"

namespace bw {

class AdsNetwork {
  public:
    virtual ~AdsNetwork() = default;

    virtual void showBanner(int slot) = 0;
    virtual void hideBanner(int slot) = 0;
    virtual void hideAllBanners() = 0;
    virtual void destroyBanner(int slot) = 0;

    // An ad of the format for the slot, now or after the countdown panel. The rewarded formats
    // run reward once the player has earned it, or failed when no ad could be shown; the
    // interstitial gets empty callbacks.
    virtual void show(ListFormat format, int slot, AdCallback reward, AdCallback failed) = 0;
    virtual void showAfterCountdown(ListFormat format, int slot, AdCallback reward,
                                    AdCallback failed) = 0;

    // What the All family asks of each network: an ad that can be shown now, an ad loaded at
    // all (a countdown ends early on it), and a load for a slot that holds none.
    virtual bool canShow(ListFormat format, int slot) const = 0;
    virtual bool holds(ListFormat format, int slot) const = 0;
    virtual void loadIfMissing(ListFormat format, int slot) = 0;
};

}  // namespace bw
