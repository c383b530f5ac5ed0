#pragma once
// A rewarded interstitial: shown between screens, and pays when watched to its end.
#include "platform/ads_sdk/FullScreenAd.h"

namespace bw {

class RewardedInterstitialAd : public FullScreenAd {
  public:
    RewardedInterstitialAd(std::string adUnitId, AdCreative creative)
        : FullScreenAd(AdFormat::RewardedInterstitial, std::move(adUnitId), std::move(creative)) {}

    // done runs later, on the main thread, with the loaded ad or the load error.
    static void load(const std::string& adUnitId, const AdRequest& request,
                     AdLoadDone<RewardedInterstitialAd> done) {
        loadFullScreenAd<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, adUnitId, request,
                                                 std::move(done));
    }
    // userEarnedReward runs when the ad has been watched to its end, before it closes.
    void show(std::function<void(const Reward&)> userEarnedReward) {
        present(std::move(userEarnedReward));
    }
    const Reward& getRewardItem() const { return creative().reward; }
};

}  // namespace bw
