/*
 * Adds the ads component classes to the registry under strings equal to their class names, then
 * registers the ad SDK's script commands. Code that finds a component by name depends on these
 * strings, so a renamed class should keep its string.
 */
#include "ads/AdsComponents.h"

#include "ads/AdNetworkPlaceholders.h"
#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/ConsentController.h"
#include "ads/RewardReadyCheck.h"
#include "ads/Testingads.h"
#include "platform/ads_sdk/AdsSdk.h"

namespace bw {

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
}

}  // namespace bw
