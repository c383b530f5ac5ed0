#pragma once
// An interstitial: a full-screen ad between two screens of the game.
#include "platform/ads_sdk/FullScreenAd.h"

namespace bw {

class InterstitialAd : public FullScreenAd {
  public:
    InterstitialAd(std::string adUnitId, AdCreative creative)
        : FullScreenAd(AdFormat::Interstitial, std::move(adUnitId), std::move(creative)) {}

    // done runs later, on the main thread, with the loaded ad or the load error.
    static void load(const std::string& adUnitId, const AdRequest& request,
                     AdLoadDone<InterstitialAd> done) {
        loadFullScreenAd<InterstitialAd>(AdFormat::Interstitial, adUnitId, request,
                                         std::move(done));
    }
    void show() { present({}); }
};

}  // namespace bw
