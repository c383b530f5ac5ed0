/*
 * Goes through the loadingScreenAds table of callables, so one that is unset simply skips its
 * interstitial or banners.
 */
#include "shell/loadads.h"

#include "shell/LoadingScreenAds.h"

namespace bw {

void loadads::start() {
    const LoadingScreenAds& facade = loadingScreenAds;
    if (facade.ShowInterstitialAd_Loading_Admob) facade.ShowInterstitialAd_Loading_Admob();
    if (facade.ShowBannerAd_Admob) {
        facade.ShowBannerAd_Admob(1);
        facade.ShowBannerAd_Admob(2);
    }
}

}  // namespace bw
