#pragma once
// The ad-unit manager: the one component that talks to the ad network. It lives on the
// long-lived ads object beside the facade AdsController, which starts it and is the only way
// the game reaches it.
//
// [SECTION] unit tables and banner slots   AdmobBanners.cpp
// [SECTION] interstitial, rewarded, rewarded interstitial   AdmobFullScreen.cpp, one routine per
//           step driven by the table of traits in FullScreenFormats.h
// [SECTION] app-open ad and app state   AdmobAppOpen.cpp
// [SECTION] start-up: consent, initialisation, remote unit ids   AdmobStartup.cpp
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdFamilies.h"
#include "ads/AdUnits.h"
#include "platform/ads_sdk/AdEvent.h"
#include "platform/ads_sdk/AppOpenAd.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ads_sdk/InterstitialAd.h"
#include "platform/ads_sdk/RewardedAd.h"
#include "platform/ads_sdk/RewardedInterstitialAd.h"
#include "platform/backend/RemoteConfigValue.h"
#include "platform/core/Registry.h"
#include "services/SharedAdFlags.h"

namespace bw {

class ConsentController;
class FirebaseRemoteConfigHandler;

class AdmobManager : public Component {
  public:
    using Clock = std::chrono::system_clock;

    // --- shared flags --------------------------------------------------------------------
    // True once every ad-unit default is in the remote configuration store's dictionary;
    // never set back. The store reads it before its launch fetch, so the flag itself lives
    // below the ads, in services/SharedAdFlags.h.
    static inline bool& DictUpdated = SharedAdFlags::dictUpdated;
    // Initialisation of the network: no value = not started (or failed), false = under way,
    // true = done. Class-wide: a second manager sees the same value.
    static inline std::optional<bool> _isInitialized;
    // The current local date-time; tests move it to try the app-open expiry.
    static inline std::function<Clock::time_point()> Now = [] { return Clock::now(); };

    // --- unit tables and banner slots ----------------------------------------------------
    bool _TestMode = true;
    bool lowRam = false;
    AdEvent<> FullScreenAd_Shown;
    AdEvent<> FullScreenAd_Closed;
    bool HideBannerWhenShowingFullScreenAd = true;
    bool HideTopBannersWhenShowingAppOpen = true;

    std::vector<_bannerAd> _BannerAdUnit;
    std::vector<std::string> _BannerAdId;
    std::vector<std::shared_ptr<BannerView>> _bannerViews;
    std::vector<bool> _bannerLoaded;
    std::vector<bool> _bannerShowing;
    std::vector<bool> _bannerShowingForAllADs;

    std::vector<_InterstitialAd> _InterstitialAdUnit;
    std::vector<_RewardedAd> _RewardedAdUnit;
    std::vector<_RewardedInterstitalAd> _RewardedInterstitalAdUnit;
    std::vector<std::string> InterstitialAdId;
    std::vector<std::string> RewardedAdId;
    std::vector<std::string> RewardedInterstitialAdId;
    std::vector<std::shared_ptr<InterstitialAd>> _interstitialAd;
    std::vector<std::shared_ptr<RewardedAd>> _rewardedAd;
    std::vector<std::shared_ptr<RewardedInterstitialAd>> _rewardedInterstitialAd;

    _appOpen _AppOpenAdUnit;
    std::string _AppOpenAdId;

    // --- full-screen ads -----------------------------------------------------------------
    bool isShowingInterstitial = false;
    bool isShowingRewarded = false;
    bool isShowingRewardedInterstitial = false;
    bool isShowingAppopen = false;
    std::shared_ptr<AppOpenAd> _appOpenAd;
    static constexpr std::chrono::hours TIMEOUT{4};
    Clock::time_point _expireTime = Clock::time_point::min();
    bool CanShowAppOpen = true;
    bool CanShowAppOpenAtStartup = true;

    // --- start-up ------------------------------------------------------------------------
    Ref<FirebaseRemoteConfigHandler> _firebaseRemoteConfigHandler;
    Ref<ConsentController> _consentController;
    bool _UseRemoteConfig = false;
    bool StopShowingAdsOnLowEndDevices = false;
    int minRamSize_GB = 1;
    float deviceRam = 0;
    std::map<std::string, DefaultValue> tempdict;

    // --- lifecycle -----------------------------------------------------------------------
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // --- unit tables and banner slots ----------------------------------------------------
    void Start_Banner();
    void InitializeTestBannerAdIds();
    void InitializeRealBannerAdIds();
    void InitializeBannerViews();
    void Start_Interstitial();
    void Start_Rewarded();
    void Start_RewardedInterstitial();
    void InitializeTestInterstitialAdIds();
    void InitializeRealInterstitialAdIds();
    void InitializeTestRewardedAdIds();
    void InitializeRealRewardedAdIds();
    void InitializeTestRewardedInterstitialAdIds();
    void InitializeRealRewardedInterstitialAdIds();
    void InitializeTestAppOpenAdId();
    void InitializeRealAppOpenAdId();

    std::shared_ptr<BannerView> RequestBanner(int slot);
    AdRequest CreateAdRequest() const;
    void Show_BannerAd(int slot);
    void Hide_BannerAd(int slot);
    void Destroy_BannerAd(int slot);
    void HideActiveBanners();
    void ShowActiveBanners();
    void HideActiveBannersForAppOpen();
    void ShowActiveBannersForAppOpen();
    void OnBannerAdLoaded(int slot);
    void OnBannerAdLoadFailed(const LoadAdError& error, int slot);

    // --- full-screen ads -----------------------------------------------------------------
    void RequestAndLoadInterstitialAd(int slot);
    void ShowInterstitialAd(int slot);
    void DestroyInterstitialAd(int slot);
    void RequestAndLoadRewardedAd(int slot);
    void ShowRewardedAd(int slot, AdCallback reward, AdCallback failed);
    void DestroyRewardedlAd(int slot);
    void RequestAndLoadRewarded_InterstitalAd(int slot);
    void ShowRewardedInterstitalAd(int slot, AdCallback reward, AdCallback failed);
    void DestroyRewarded_InterstitalAd(int slot);
    bool AnyFullScreenAdShowing() const;
    bool AnyFullScreenAdShowing_Admob() const { return AnyFullScreenAdShowing(); }

    // The same formats by name, for the facade and the first loads.
    bool hasUnits(ListFormat format) const;  // units are configured
    size_t unitIdCount(ListFormat format) const;
    bool hasUnitId(ListFormat format, int slot) const;   // the slot has a non-empty unit id
    bool holdsAd(ListFormat format, int slot) const;     // the slot holds a loaded ad
    bool canShowAd(ListFormat format, int slot) const;   // ... that can be shown now
    const char* unitsNullLine(ListFormat format) const;  // "_InterstitialAdUnit is Null", ...
    // RequestAndLoadInterstitialAd, RequestAndLoadRewardedAd or
    // RequestAndLoadRewarded_InterstitalAd.
    void requestAndLoad(ListFormat format, int slot);

    // --- app-open ad ---------------------------------------------------------------------
    void LoadAppOpenAd();
    void ShowAppOpenAdIfAvailable();
    void DestroyAppOpenAd();
    void OnAppStateChanged(AppState state);
    void RegisterEventHandlers(const std::shared_ptr<AppOpenAd>& ad);

    // --- start-up ------------------------------------------------------------------------
    void StartFunctions();
    void StartStuff();
    void Start_AppOpen();
    void InitiliazeStuff();
    void Start_UserConsent();
    void InitializeGoogleMobileAdsConsent();
    void InitializeGoogleMobileAds();
    Routine InitiliazeAdUnits();
    void StartRemoteConfigAdUnits();
    void RemoteConfigUpdate();
    void AssignRemoteConfigValues();
    void JsonDataUpdate();
    void UpdateJsonData();

    // Writes text to the information log when the facade exists and its DebugMode is on;
    // errorLog has no effect.
    void PrintStatus(const std::string& text, bool errorLog = false) const;

    static void reflect(ClassBuilder<AdmobManager>& c);

  private:
    bool bannerSlotValid(int slot, const char* operation) const;
    // Every remote key with its trimmed default, in publishing order, into map.
    void publishDefaults(std::map<std::string, DefaultValue>& map) const;
    void showBackdrop(bool shown) const;
    std::weak_ptr<AdmobManager> weakSelf() { return self<AdmobManager>(); }

    int appStateSubscription_ = 0;
    int remoteConfigSubscription_ = 0;
};

}  // namespace bw
