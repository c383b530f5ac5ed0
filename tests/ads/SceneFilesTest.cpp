// The game's own scene files: the start-up scene's ads object and the trial scene load, and
// carry the values the game relies on.
#include "AdsFixture.h"
#include "ads/ConsentController.h"
#include "ads/RewardReadyCheck.h"
#include "platform/anim/Anim.h"
#include "platform/backend/RemoteConfigDocument.h"

namespace bw::test {
namespace {

class SceneFiles : public AdsFixture {
  protected:
    void load(const std::string& scene) {
        registerAnimComponents(registry);  // the start-up scene's splash runs on a timeline
        BackendSettings b;
        b.remoteConfigAddress = "";
        configureBackend(b);
        configureAdsSdk(sdk);
        world = std::make_unique<World>(registry, std::string(BUSWAY_SOURCE_DIR) + "/assets");
        auto loaded = world->loadSceneNow("startup");
        ASSERT_TRUE(loaded) << loaded.error();
        if (scene != "startup") {
            loaded = world->loadSceneNow(scene);
            ASSERT_TRUE(loaded) << loaded.error();
        }
    }
};

TEST_F(SceneFiles, TheStartUpSceneConfiguresFourSlotsAndOneUnitOfEachFormat) {
    load("startup");
    AdmobManager& a = m();
    ASSERT_EQ(a._BannerAdUnit.size(), 4u);
    struct Slot {
        AdPosition position;
        BannerAdSize size;
    } slots[] = {{AdPosition::Bottom, BannerAdSize::collapsible},
                 {AdPosition::Top, BannerAdSize::Banner},
                 {AdPosition::BottomLeft, BannerAdSize::MediumRectangle},
                 {AdPosition::BottomRight, BannerAdSize::adaptiveCustomSize_500}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a._BannerAdUnit[i]._AdPosition, slots[i].position) << "slot " << i;
        EXPECT_EQ(a._BannerAdUnit[i].adSize, slots[i].size) << "slot " << i;
        EXPECT_FALSE(a._BannerAdUnit[i].ANDROID.empty()) << "slot " << i;
    }
    EXPECT_EQ(a._InterstitialAdUnit.size(), 1u);
    EXPECT_EQ(a._RewardedAdUnit.size(), 1u);
    EXPECT_EQ(a._RewardedInterstitalAdUnit.size(), 1u);
    EXPECT_FALSE(a._AppOpenAdUnit.ANDROID.empty());
    EXPECT_TRUE(a.CanShowAppOpen);
    EXPECT_TRUE(a.StopShowingAdsOnLowEndDevices);
    EXPECT_TRUE(a._firebaseRemoteConfigHandler);
    EXPECT_TRUE(a._consentController);
    AdsController& c = f();
    EXPECT_TRUE(c.TestMode);
    EXPECT_FALSE(c.DebugMode);
    EXPECT_TRUE(c.BlackBackgroundImage);
    EXPECT_FALSE(c.BlackBackgroundImage->activeSelf());
    EXPECT_TRUE(c._LoadingAdStuff._Timer_Panel && c._LoadingAdStuff._BackGround &&
                c._LoadingAdStuff._CountdownDisplay);
    EXPECT_EQ(find("Ads")->scene(), &world->keptAlive());
}

// Remote configuration changes only the keys the manager asks for: the shipped file must carry
// exactly those, with the scene's own units as their values, so that turning the remote path
// on changes nothing until someone edits a value.
TEST_F(SceneFiles, TheShippedRemoteConfigurationHoldsTheManagersKeysWithTheScenesUnits) {
    load("startup");
    m().JsonDataUpdate();
    // Read as the remote configuration reads it (the file is a Remote Config template).
    ConfigDocument shipped =
        readConfigFile(std::string(BUSWAY_SOURCE_DIR) + "/assets/remote_config.json", 1 << 20);
    ASSERT_TRUE(shipped.ok()) << shipped.error;
    std::map<std::string, std::string> file(shipped.values.begin(), shipped.values.end());
    std::map<std::string, std::string> published;
    for (const auto& [key, value] : m().tempdict)
        published[key] = value.text();
    EXPECT_EQ(file, published);
    EXPECT_EQ(published.size(), 16u) << "four banner slots and one unit of each other format";
    EXPECT_EQ(published["Admob_Banner_ANDROID_0"], m()._BannerAdUnit[0].ANDROID);
}

TEST_F(SceneFiles, TheTrialSceneOffersEveryFormat) {
    load("ad-trial");
    for (const char* path :
         {"Trial/Banners/Show0", "Trial/Banners/Hide3", "Trial/FullScreen/Interstitial",
          "Trial/FullScreen/InterstitialCountdown", "Trial/FullScreen/InterstitialMax",
          "Trial/FullScreen/Rewarded", "Trial/FullScreen/RewardedCountdown",
          "Trial/FullScreen/RewardedInterstitial", "Trial/FullScreen/AppOpen",
          "Trial/Other/RewardButton", "Trial/Other/RemoveAds", "Trial/Other/Menu"}) {
        Object* o = find(path);
        ASSERT_TRUE(o) << path;
        EXPECT_TRUE(o->getComponent<Button>()) << path;
    }
    EXPECT_TRUE(find("Trial/Other/RewardButton")->getComponent<RewardReadyCheck>());
    EXPECT_FALSE(find("Trial/Other/RewardButton")->getComponent<Button>()->interactable)
        << "until a rewarded ad is loaded";
    find("Trial/Banners/Show2")->getComponent<Button>()->press();
    advance(0.5);
    EXPECT_TRUE(bannerOnScreen(2));
}

}  // namespace
}  // namespace bw::test
