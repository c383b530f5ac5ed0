/*
 * Ties the manager to its event sources and to the component registry. App-state changes are
 * subscribed in awake and dropped in onDestroy, remote-configuration updates in onEnable and
 * onDisable, so each pair must stay matched. Both handlers hold the manager weakly and check it
 * before they pass the event on. Status lines and the backdrop depend on shared state outside the
 * manager: the debug flag and the facade.
 */
#include "ads/AdmobManager.h"

#include "ads/AdsController.h"
#include "ads/ConsentController.h"
#include "platform/ads_sdk/AppStateNotifier.h"
#include "platform/core/Log.h"
#include "services/FirebaseRemoteConfigHandler.h"

namespace bw {

// The flag is read on each call, so switching debug mode takes effect at once. Callers build the
// text even when it is then dropped.
void AdmobManager::PrintStatus(const std::string& text, bool /*errorLog*/) const {
    if (SharedAdFlags::debugModeOn()) logInfo(text);
}

void AdmobManager::awake() {
    // The notifier keeps the handler, so a shared pointer captured here would keep the manager
    // alive until it unsubscribes.
    std::weak_ptr<AdmobManager> self = weakSelf();
    appStateSubscription_ = AppStateEventNotifier::subscribe([self](AppState state) {
        if (auto m = self.lock(); m && !m->destroyed()) m->OnAppStateChanged(state);
    });
}

void AdmobManager::onDestroy() {
    AppStateEventNotifier::unsubscribe(appStateSubscription_);
    // Zero is also the field's initial value and stands for no subscription.
    appStateSubscription_ = 0;
}

void AdmobManager::onEnable() {
    std::weak_ptr<AdmobManager> self = weakSelf();
    // Each call overwrites the stored number, so a second enable without onDisable between would
    // leave the first subscription with no way to remove it.
    remoteConfigSubscription_ = FirebaseRemoteConfigHandler::RemoteConfigUpdated.subscribe([self] {
        if (auto m = self.lock(); m && !m->destroyed()) m->RemoteConfigUpdate();
    });
}

void AdmobManager::onDisable() {
    FirebaseRemoteConfigHandler::RemoteConfigUpdated.unsubscribe(remoteConfigSubscription_);
    remoteConfigSubscription_ = 0;
}

void AdmobManager::showBackdrop(bool shown) const {
    // The facade and its image can each be absent; the call then does nothing.
    auto& facade = AdsController::Instance;
    if (!facade) return;
    if (Object* o = facade->BlackBackgroundImage.get()) o->setActive(shown);
}

void AdmobManager::reflect(ClassBuilder<AdmobManager>& c) {
    // The quoted names are the registered ones and are independent of the C++ names, so a renamed
    // member can keep its old string, while a changed string breaks lookups by the old one.
    // ShowRewardedAd and ShowRewardedInterstitalAd, which take callbacks, are not registered as
    // operations.
    c.field("_TestMode", &AdmobManager::_TestMode)
        .field("HideBannerWhenShowingFullScreenAd",
               &AdmobManager::HideBannerWhenShowingFullScreenAd)
        .field("HideTopBannersWhenShowingAppOpen", &AdmobManager::HideTopBannersWhenShowingAppOpen)
        .field("_BannerAdUnit", &AdmobManager::_BannerAdUnit)
        .field("_InterstitialAdUnit", &AdmobManager::_InterstitialAdUnit)
        .field("_RewardedAdUnit", &AdmobManager::_RewardedAdUnit)
        .field("_RewardedInterstitalAdUnit", &AdmobManager::_RewardedInterstitalAdUnit)
        .field("_AppOpenAdUnit", &AdmobManager::_AppOpenAdUnit)
        .field("CanShowAppOpen", &AdmobManager::CanShowAppOpen)
        .field("_firebaseRemoteConfigHandler", &AdmobManager::_firebaseRemoteConfigHandler)
        .field("_consentController", &AdmobManager::_consentController)
        .field("_UseRemoteConfig", &AdmobManager::_UseRemoteConfig)
        .field("StopShowingAdsOnLowEndDevices", &AdmobManager::StopShowingAdsOnLowEndDevices)
        .field("minRamSize_GB", &AdmobManager::minRamSize_GB)
        .op("Show_BannerAd", &AdmobManager::Show_BannerAd)
        .op("Hide_BannerAd", &AdmobManager::Hide_BannerAd)
        .op("Destroy_BannerAd", &AdmobManager::Destroy_BannerAd)
        .op("HideActiveBanners", &AdmobManager::HideActiveBanners)
        .op("ShowActiveBanners", &AdmobManager::ShowActiveBanners)
        .op("RequestAndLoadInterstitialAd", &AdmobManager::RequestAndLoadInterstitialAd)
        .op("ShowInterstitialAd", &AdmobManager::ShowInterstitialAd)
        .op("DestroyInterstitialAd", &AdmobManager::DestroyInterstitialAd)
        .op("RequestAndLoadRewardedAd", &AdmobManager::RequestAndLoadRewardedAd)
        .op("DestroyRewardedlAd", &AdmobManager::DestroyRewardedlAd)
        .op("RequestAndLoadRewarded_InterstitalAd",
            &AdmobManager::RequestAndLoadRewarded_InterstitalAd)
        .op("DestroyRewarded_InterstitalAd", &AdmobManager::DestroyRewarded_InterstitalAd)
        .op("LoadAppOpenAd", &AdmobManager::LoadAppOpenAd)
        .op("ShowAppOpenAdIfAvailable", &AdmobManager::ShowAppOpenAdIfAvailable)
        .op("DestroyAppOpenAd", &AdmobManager::DestroyAppOpenAd)
        .op("InitializeGoogleMobileAds", &AdmobManager::InitializeGoogleMobileAds)
        .op("JsonDataUpdate", &AdmobManager::JsonDataUpdate);
}

}  // namespace bw
