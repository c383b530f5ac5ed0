#include "ads/AdsComponents.h"

#include "ads/AdNetworkPlaceholders.h"
#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/ConsentController.h"
#include "ads/RewardReadyCheck.h"
#include "ads/Testingads.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "services/SharedAdFlags.h"
#include "shell/LoadingScreenAds.h"

namespace bw {

namespace {

// The services and the shell sit below the ads and reach the facade only through what is
// handed down here: its diagnostic rule and the loading screens' two entry points.
void handDownToLowerModules() {
    SharedAdFlags::debugModeSource = [] {
        return AdsController::Instance && AdsController::Instance->DebugMode;
    };
    loadingScreenAds.ShowBannerAd_Admob = [](int slot) {
        if (auto& facade = AdsController::Instance) facade->ShowBannerAd_Admob(slot);
    };
    loadingScreenAds.ShowInterstitialAd_Loading_Admob = [] {
        if (auto& facade = AdsController::Instance) facade->ShowInterstitialAd_Loading_Admob();
    };
}

}  // namespace

void registerAdsComponents(ComponentRegistry& r) {
    r.add<AdsController>("AdsController");
    r.add<AdmobManager>("AdmobManager");
    r.add<ConsentController>("ConsentController");
    r.add<RewardReadyCheck>("RewardReadyCheck");
    r.add<Testingads>("Testingads");
    r.add<MaxMediation>("MaxMediation");
    r.add<MintegralRoas>("MintegralRoas");
    r.add<AltAdsManager>("AltAdsManager");
    r.add<GAHyperBidIntegration>("GAHyperBidIntegration");
    r.add<AttPermissionRequest>("AttPermissionRequest");
    registerAdsSdkScriptCommands();
    handDownToLowerModules();
}

}  // namespace bw
