/*
 * Asks the ads facade for an interstitial and two banners, or does nothing without a facade.
 */
#include "shell/loadads.h"

#include "ads/AdsController.h"

namespace bw {

void loadads::start() {
    auto& facade = AdsController::Instance;
    if (!facade) return;
    facade->ShowInterstitialAd_Loading_Admob();
    facade->ShowBannerAd_Admob(1);
    facade->ShowBannerAd_Admob(2);
}

}  // namespace bw
