#pragma once
// The ads facade: the single long-lived component through which every screen asks for ads.
// It starts the ad-unit manager, keeps the player's ads-removed state, runs the countdown
// panel before an interstitial or rewarded ad, and parks banners behind a black backdrop
// while a full-screen ad is up.
//
// Entry points come in families by network, since scenes and screens call them by name: each
// family member forwards to its network's object (AdsNetwork.h): AdmobNetwork does the work,
// MaxNetwork and AltAdsNetwork are inert, and the All family walks adPriority over the
// interface. Full-screen entry points use slot 0 of their format. Banner and interstitial
// entry points stop at the removed check; rewarded ones never do.
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdmobNetwork.h"
#include "ads/InertNetworks.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

enum class AdNetwork { AdMob = 0 };

// The countdown panel shown before an interstitial or rewarded ad.
struct _loadingAdStuff {
    bool ShowWhenLoaded = false;  // end as soon as the awaited ad has loaded
    bool ShowBackground = true;
    bool PauseTimeScale = true;
    int _CountdownTime = 5;
    ObjectRef _Timer_Panel;
    ObjectRef _BackGround;
    Ref<Text> _CountdownDisplay;
    static void reflect(RecordBuilder<_loadingAdStuff>& r);
};

class AdsController : public Component {
  public:
    static inline std::shared_ptr<AdsController> Instance;

    bool TestMode = true;
    bool DebugMode = false;
    Ref<AdmobManager> _admobManager;
    bool isAdMobActive = true;
    bool isAltAdsActive = false;
    bool isMaxActive = false;
    std::vector<AdNetwork> adPriority{AdNetwork::AdMob};
    _loadingAdStuff _LoadingAdStuff;
    bool _adsRemoved = false;
    ObjectRef BlackBackgroundImage;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;

    // --- AdMob family --------------------------------------------------------------------
    void ShowBannerAd_Admob(int slot);
    void HideBannerAd_Admob(int slot);
    void HideAllBanners_Admob();
    void DestroyBannerAd_Admob(int slot);
    void ShowInterstitialAd_Admob();
    void ShowInterstitialAd_Loading_Admob();
    void ShowRewardedAd_Admob(AdCallback reward, AdCallback failed = {});
    void ShowRewardedAd_Loading_Admob(AdCallback reward, AdCallback failed = {});
    void ShowRewardedInterstitialAd_Admob(AdCallback reward, AdCallback failed = {});
    void ShowRewardedInterstitial_Loading_Admob(AdCallback reward, AdCallback failed = {});
    void Test_ShowReward_Admob();
    void Test_ShowRewardLoading_Admob();
    void Test_ShowRewardInter_Admob();
    void Test_ShowRewardInterLoading_Admob();
    void Test_Reward();

    // With an explicit slot; the banner ones skip the removed check.
    void ShowBanner_Admob(int slot);
    void HideBanner_Admob(int slot);
    void DestroyBanner_Admob(int slot);
    void ShowInterstitial_Admob(int slot);
    void ShowInterstitial_Loading_Admob(int slot);
    void ShowRewardedAd_Admob(int slot, AdCallback reward, AdCallback failed);
    void ShowRewarded_Loading_Admob(int slot, AdCallback reward, AdCallback failed);
    void ShowRewardedInterstitialAd_Admob(int slot, AdCallback reward, AdCallback failed);
    void ShowRewardedInterstitial_Loading_Admob(int slot, AdCallback reward, AdCallback failed);

    Routine Countdown_Admob(int slot);
    Routine Countdown_Admob(int slot, AdCallback reward, AdCallback failed);
    Routine Countdown_Admob_RewardedInterstitial(int slot, AdCallback reward, AdCallback failed);

    // --- Max family: the network is not in this build ------------------------------------
    void ShowBannerAd_Max(int slot);
    void HideBannerAd_Max(int slot);
    void HideAllBanners_Max();
    void ShowInterstitialAd_Max();
    void ShowInterstitialAd_Loading_Max();
    void ShowRewardedAd_Max(AdCallback reward, AdCallback failed = {});
    void ShowRewardedAd_Max(int slot, AdCallback reward, AdCallback failed);
    void ShowRewardedAd_Loading_Max(AdCallback reward, AdCallback failed = {});
    void ShowRewardedInterstitialAd_Max(AdCallback reward, AdCallback failed = {});
    void ShowRewardedInterstitialAd_Max(int slot, AdCallback reward, AdCallback failed);
    void ShowRewardedInterstitialAd_Loading_Max(AdCallback reward, AdCallback failed = {});
    void Test_ShowReward_Max();
    void Test_ShowRewardedAd_Loading_Max();
    void Test_ShowRewardedInsterstitialAd_Max();
    void Test_Reward_Max();

    // --- AltAds family: inert ------------------------------------------------------------
    void ShowBannerAd_AltAds(int slot);
    void HideBannerAd_AltAds(int slot);
    void DestroyBannerAd_AltAds(int slot);
    void ShowInterstitialAd_AltAds();
    void ShowInterstitialAd_Loading_AltAds();
    void ShowRewardedAd_AltAds(AdCallback reward, AdCallback failed = {});
    void ShowRewardedAd_Loading_AltAds(AdCallback reward, AdCallback failed = {});
    void Test_ShowReward_AltAds();
    void Test_ShowRewardedAd_Loading_AltAds();
    void Test_Reward_AltAds();

    // --- All family ----------------------------------------------------------------------
    void HideAllBanners_ALL();
    void ShowInterstitialAd_All();
    void ShowInterstitialAd_Loading_All();
    void ShowRewardedAd_All(AdCallback reward, AdCallback failed);
    void ShowRewardedInterstitialAd_All(AdCallback reward, AdCallback failed);
    void ShowRewardedAd_Loading_All(AdCallback reward, AdCallback failed);
    void ShowRewardedInterstitialAd_Loading_All(AdCallback reward, AdCallback failed);
    void Test_ShowReward_All();
    void Test_ShowRewardedAd_Loading_All();
    void Test_ShowRewardedInsterstitialAd_All();
    void Test_Reward_All();
    Routine CountdownInterstitial_All();
    Routine CountdownRewarded_All(AdCallback reward, AdCallback failed);
    Routine CountdownRewardedInterstitial_All(AdCallback reward, AdCallback failed);

    // --- the rest ------------------------------------------------------------------------
    bool FullScreenAdShowing() const;  // an ad of any full-screen format is on screen
    void HideActiveBanners_All();
    void ShowActiveBanners_All();
    void RemoveAds();
    void scenechange();  // button operation: the main menu

    // Writes text to the information log when this facade's DebugMode is on; errorLog has
    // no effect.
    void PrintStatus(const std::string& text, bool errorLog = false) const;
    static void reflect(ClassBuilder<AdsController>& c);

    // What sets one countdown routine apart from the others: the loads asked for at the start,
    // what ends the count early with ShowWhenLoaded, and the ad asked for at the end.
    struct CountdownPlan {
        std::function<void()> requestMissing;
        std::function<bool()> loaded;
        bool keepStoppedTime = true;  // a time scale of 0 found at the start stays 0 after it
        std::function<void()> show;
    };
    // The one countdown routine of every family, on this facade's panel.
    Routine Countdown(CountdownPlan plan);

  private:
    AdmobManager* manager() const { return _admobManager.get(); }
    bool removed();  // the removed check: logs and answers true when ads are removed
    // The countdown's first steps (panel, time scale); returns the time scale before.
    float beginCountdown();
    void showCountdown(int remaining);
    void endCountdownPanel();

    // The network an adPriority entry names; null for a value no network has.
    AdsNetwork* networkFor(AdNetwork entry);
    // Every network of the build, for the All family's countdown loads.
    std::array<AdsNetwork*, 3> networks() { return {&admob_, &max_, &altAds_}; }
    // The All family's pick: the first network by adPriority with an ad of one of formats
    // ready, in the order given; nothing at all when none has one.
    void showFirstReady(std::initializer_list<ListFormat> formats, const AdCallback& reward,
                        const AdCallback& failed);
    Routine countdownAll(std::vector<ListFormat> formats, std::function<void()> show);

    AdmobNetwork admob_{*this};
    MaxNetwork max_{*this};
    AltAdsNetwork altAds_;
    int shownSubscription_ = 0;
    int closedSubscription_ = 0;
};

}  // namespace bw
