// The facade: countdowns and the time scale, removing ads, the families and their lines.
#include "AdsFixture.h"
#include "ads/Testingads.h"

namespace bw::test {
namespace {

// Runs the facade's entry points frame by frame and checks the countdown panel, the time scale,
// the ad that follows, the removed-ads switch and the log lines. A countdown call puts up the
// panel, counts down in real time and then asks the manager for the ad, so the tests sample the
// text and the manager's showing flags after each frame. Settings and stored values are written
// before start(), since they are read as the facade comes up. Table-driven tests rebuild the whole
// fixture for every row, so no state passes from one row to the next.
class Facade : public AdsFixture {
  protected:
    // Runs frames for seconds, recording each change of the countdown text and when the
    // first full-screen ad came up.
    struct Recording {
        // Holds the text found before the first frame and then one entry per change, so a number
        // that stays up for 60 frames appears once.
        std::vector<std::string> texts;
        std::vector<float> scales;
        // Seconds since the recording began, or -1 if no full-screen ad came up, which then fails
        // the checks for a time near 5 or 1.
        double adAt = -1;
    };
    // Call it right after the countdown was started, as both the first text and the ad's time are
    // measured from this point. It advances the world itself, so time must not be advanced in
    // between.
    Recording record(double seconds) {
        Recording r;
        Text* count = find("Ads/Canvas/Timer/Count")->getComponent<Text>();
        r.texts.push_back(count->text);
        // Adding 0.5 rounds to the nearest whole frame, so a product just under a whole number
        // does not lose one: 5.5 seconds give 330.5, cut to 330 frames.
        int frames = int(seconds * 60 + 0.5);
        for (int i = 1; i <= frames; ++i) {
            world->frame(kFixedStep);
            if (count->text != r.texts.back()) r.texts.push_back(count->text);
            if (r.scales.empty() || r.scales.back() != Time::timeScale())
                r.scales.push_back(Time::timeScale());
            // Only the first frame with an ad is kept. Frames are counted at 60 a second, so an ad
            // first seen in frame 300 gives 5.0.
            if (r.adAt < 0 && m().AnyFullScreenAdShowing()) r.adAt = i / 60.0;
        }
        return r;
    }
};

TEST_F(Facade, CountdownsShowEverySecondAndSetTheTimeScaleByFamily) {
    struct Case {
        const char* what;
        bool all;
        bool pause;
        // The families differ in how they end. After a pause, AdMob puts back the scale it found,
        // so 0 returns to 0, while All ends at 1 even when it started from 0. Without a pause,
        // both rows run the countdown at 1.
        float before;
        float during, after;
    } cases[] = {
        {"AdMob, pausing, from 1", false, true, 1, 0, 1},
        {"AdMob, pausing, from 0", false, true, 0, 0, 0},
        {"AdMob, not pausing, from 0", false, false, 0, 1, 1},
        {"All, pausing, from 0", true, true, 0, 0, 1},
        {"All, not pausing, from 1", true, false, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        facade["_LoadingAdStuff"]["PauseTimeScale"] = c.pause;
        start();
        ASSERT_TRUE(firstLoadsDone()) << c.what;
        advance(0.2);
        // Set just before the call, because the scale found at that moment is what the pausing
        // AdMob rows expect back.
        Time::setTimeScale(c.before);
        c.all ? f().ShowInterstitialAd_Loading_All() : f().ShowInterstitialAd_Loading_Admob();
        EXPECT_TRUE(shown("Ads/Canvas/Timer")) << c.what;
        EXPECT_TRUE(shown("Ads/Canvas/Timer/Background")) << c.what;
        EXPECT_EQ(Time::timeScale(), c.during) << c.what;
        // Half a second more than the count of five, so the end of the countdown and the start of
        // the ad both fall inside the recording.
        Recording r = record(5.5);
        std::vector<std::string> expected = {"5", "4", "3", "2", "1", "0"};
        EXPECT_EQ(r.texts, expected) << c.what;
        // The tolerance of 0.05 seconds is three frames either way. It holds for the rows with a
        // time scale of 0 too, which shows that the countdown does not run on game time.
        EXPECT_NEAR(r.adAt, 5.0, 0.05) << c.what << ": the ad follows about 5 real seconds later";
        EXPECT_FALSE(shown("Ads/Canvas/Timer")) << c.what;
        EXPECT_EQ(Time::timeScale(), c.after) << c.what;
        TearDown();
    }
}

TEST_F(Facade, EachCountdownEntryEndsWithItsOwnFormat) {
    struct Case {
        const char* what;
        std::function<void(AdsController&)> call;
        // Points at the manager flag that must be set once the countdown ends. It names the format
        // really shown, which can differ from the one asked for, as in the AdMob rewarded
        // interstitial row.
        bool AdmobManager::*showing;
    } cases[] = {
        {"interstitial, AdMob", [](AdsController& a) { a.ShowInterstitialAd_Loading_Admob(); },
         &AdmobManager::isShowingInterstitial},
        {"rewarded, AdMob", [](AdsController& a) { a.ShowRewardedAd_Loading_Admob([] {}); },
         &AdmobManager::isShowingRewarded},
        {"rewarded interstitial, AdMob",
         [](AdsController& a) { a.ShowRewardedInterstitial_Loading_Admob(0, {}, {}); },
         &AdmobManager::isShowingRewarded},  // a ready rewarded ad is preferred
        {"interstitial, All", [](AdsController& a) { a.ShowInterstitialAd_Loading_All(); },
         &AdmobManager::isShowingInterstitial},
        {"rewarded, All", [](AdsController& a) { a.ShowRewardedAd_Loading_All({}, {}); },
         &AdmobManager::isShowingRewarded},
        {"rewarded interstitial, All",
         [](AdsController& a) { a.ShowRewardedInterstitialAd_Loading_All({}, {}); },
         &AdmobManager::isShowingRewardedInterstitial},
    };
    for (const auto& c : cases) {
        SetUp();
        start();
        ASSERT_TRUE(firstLoadsDone()) << c.what;
        c.call(f());
        Recording r = record(5.5);
        EXPECT_EQ(r.texts.back(), "0") << c.what;
        EXPECT_NEAR(r.adAt, 5.0, 0.05) << c.what;
        EXPECT_TRUE(m().*c.showing) << c.what;
        TearDown();
    }
}

TEST_F(Facade, ShowWhenLoadedEndsTheCountdownOnceTheAdIsThere) {
    facade["_LoadingAdStuff"]["ShowWhenLoaded"] = true;
    start();
    ASSERT_TRUE(firstLoadsDone());
    int rewards = 0;
    f().ShowRewardedAd_Loading_Admob([&] { ++rewards; });
    // The ad is loaded before the call, yet the countdown still shows its first number for a full
    // second. It then jumps from 5 to 0 instead of passing 4, 3, 2 and 1.
    Recording r = record(1.5);
    std::vector<std::string> expected = {"5", "0"};
    EXPECT_EQ(r.texts, expected);
    EXPECT_NEAR(r.adAt, 1.0, 0.05);
    EXPECT_TRUE(m().isShowingRewarded);
    advance(6);
    EXPECT_EQ(rewards, 1);
}

TEST_F(Facade, AZeroCountdownFlashesZeroAndAsksAtOnce) {
    facade["_LoadingAdStuff"]["_CountdownTime"] = 0;
    facade["_LoadingAdStuff"]["ShowBackground"] = false;
    start();
    ASSERT_TRUE(firstLoadsDone());
    // No frame runs between this call and the checks, so the panel has to open, write its zero,
    // close and ask for the ad within the call.
    f().ShowInterstitialAd_Loading_Admob();
    EXPECT_TRUE(m().isShowingInterstitial);
    EXPECT_EQ(find("Ads/Canvas/Timer/Count")->getComponent<Text>()->text, "0");
    EXPECT_FALSE(shown("Ads/Canvas/Timer"));
    EXPECT_FALSE(find("Ads/Canvas/Timer/Background")->activeSelf());
}

TEST_F(Facade, ARewardedCountdownWithNothingReadyRunsTheFailureCallback) {
    facade["TestMode"] = false;  // live units, no ad server: nothing ever loads
    facade["_LoadingAdStuff"]["_CountdownTime"] = 2;
    start();
    int rewards = 0, failures = 0;
    f().ShowRewardedAd_Loading_Admob([&] { ++rewards; }, [&] { ++failures; });
    // Just past the two-second count. The failure callback belongs to the request made when the
    // count ends, not to the start of the countdown.
    advance(2.5);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(rewards, 0);
}

TEST_F(Facade, RemovedAdsStopBannersAndInterstitialsButNotRewardedAds) {
    start();
    ASSERT_TRUE(firstLoadsDone());
    f().ShowBannerAd_Admob(0);
    f().ShowBannerAd_Admob(1);
    advance(0.5);
    f().RemoveAds();
    EXPECT_EQ(store().getInt("AdsRemoved"), 1);
    EXPECT_TRUE(f()._adsRemoved);
    EXPECT_FALSE(bannerOnScreen(0) || bannerOnScreen(1)) << "every slot is hidden";
    LogCapture log;
    f().ShowBannerAd_Admob(2);
    f().ShowInterstitialAd_Admob();
    f().ShowInterstitialAd_Loading_Admob();
    // One line for each of the three refused calls: the banner, the direct interstitial and the
    // one with a countdown.
    EXPECT_EQ(log.countExact("Ads Removed Through RemoveAds Function"), 3);
    EXPECT_EQ(m()._bannerViews[2], nullptr);
    EXPECT_FALSE(m().isShowingInterstitial);
    EXPECT_FALSE(shown("Ads/Canvas/Timer"));
    int rewards = 0;
    f().ShowRewardedAd_Admob([&] { ++rewards; });
    EXPECT_TRUE(m().isShowingRewarded);
    // Long enough for the rewarded ad to run and close, so the reward has been paid by the time it
    // is counted.
    advance(6);
    EXPECT_EQ(rewards, 1);
}

TEST_F(Facade, TheStoredRemovedValueIsReadWhenTheFacadeIsCreated) {
    struct Case {
        // An empty optional leaves the key out of the store, as on a first launch. Only the value
        // 1 means removed: 2 is read as not removed and stays 2, whereas a missing key is written
        // as 0.
        std::optional<int> stored;
        bool removed;
        int after;
    } cases[] = {{std::nullopt, false, 0}, {0, false, 0}, {1, true, 1}, {2, false, 2}};
    for (const auto& c : cases) {
        SetUp();
        if (c.stored) store().setInt("AdsRemoved", *c.stored);
        start();
        EXPECT_EQ(f()._adsRemoved, c.removed) << (c.stored ? *c.stored : -1);
        EXPECT_TRUE(store().hasKey("AdsRemoved"));
        EXPECT_EQ(store().getInt("AdsRemoved"), c.after) << "a first launch stores 0";
        TearDown();
    }
}

TEST_F(Facade, TheAllFamilyShowsTheFirstReadyFormatOrNothingAtAll) {
    manager["_RewardedAdUnit"] = {unit("ca-app-pub-7291853064118547/3000000000")};
    manager["_RewardedInterstitalAdUnit"] = {unit(kTestRewardedInterstitial)};
    manager["_InterstitialAdUnit"] = {unit(kTestInterstitial)};
    facade["TestMode"] = false;  // the rewarded unit never fills
    facade["adPriority"] = {7, 0};
    start();
    int rewards = 0, failures = 0;
    LogCapture log;
    // Asked straight after start(), before any load has finished. Unlike a direct rewarded request
    // to the manager, which runs the failure callback when its slot is empty, this family runs
    // neither callback.
    f().ShowRewardedAd_All([&] { ++rewards; }, [&] { ++failures; });
    EXPECT_EQ(rewards + failures, 0) << "nothing ready: no callback";
    EXPECT_FALSE(m().AnyFullScreenAdShowing());
    EXPECT_EQ(log.countExact("No Ad Network is available"), 1);
    // The second request is made only once the rewarded interstitial is there. The rewarded slot
    // never fills, so this is the format that has to show and pay the reward.
    ASSERT_TRUE(pumpUntil([&] { return m()._rewardedInterstitialAd[0] != nullptr; }));
    f().ShowRewardedAd_All([&] { ++rewards; }, [&] { ++failures; });
    EXPECT_TRUE(m().isShowingRewardedInterstitial);
    advance(7);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(failures, 0);
}

TEST_F(Facade, TheUnknownNetworkLineIsAnErrorWhateverTheDebugSwitch) {
    facade["DebugMode"] = false;
    facade["adPriority"] = {3};
    start();
    // Capturing begins after start(), so the last captured line comes from the one call below and
    // its level can be checked.
    LogCapture log;
    f().ShowInterstitialAd_All();
    ASSERT_EQ(log.countExact("No Ad Network is available"), 1);
    EXPECT_EQ(log.lines().back().level, LogLevel::Error);
}

TEST_F(Facade, TheMaxAndAltAdsFamiliesOnlyLog) {
    start();
    Testingads hooks;
    LogCapture log;
    int rewards = 0;
    f().ShowRewardedAd_Max([&] { ++rewards; });
    f().Test_ShowReward_Max();
    f().ShowRewardedAd_AltAds([&] { ++rewards; });
    hooks.ShowInterStitial();
    // Four calls were made but this line is expected three times. None of them may pay a reward,
    // since no ad was shown.
    EXPECT_EQ(log.countExact("Max SDK is removed from project, Please Add"), 3);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(log.contains("Reward Given"));
    // From here the removed-ads check must win: the same hook now logs the removal line and no
    // longer gets as far as the Max line.
    f().RemoveAds();
    log.clear();
    hooks.ShowInterStitial();
    EXPECT_EQ(log.countExact("Ads Removed Through RemoveAds Function"), 1);
    EXPECT_FALSE(log.contains("Max SDK"));
    // Changed on the running facade, so the switch has to take effect for the very next call and
    // not only at start.
    f().DebugMode = false;
    log.clear();
    f().HideAllBanners_Max();
    EXPECT_TRUE(log.lines().empty()) << "status lines need the debug switch";
}

TEST_F(Facade, MissingRewardedUnitsLogAndRunNoCallback) {
    manager["_RewardedAdUnit"] = json::array();
    start();
    LogCapture log;
    int calls = 0;
    f().ShowRewardedAd_Admob([&] { ++calls; }, [&] { ++calls; });
    f().ShowRewardedAd_Loading_Admob([&] { ++calls; }, [&] { ++calls; });
    // Outlasts a five-second countdown, so a callback that came late would still be counted. With
    // no units at all even the failure callback stays silent, unlike the case of a unit that never
    // fills.
    advance(6);
    EXPECT_EQ(log.countExact("_RewardedAdUnit is Null"), 2);
    EXPECT_EQ(calls, 0);
}

TEST_F(Facade, TheFacadeSurvivesSceneLoadsAndASecondCopyRemovesItself) {
    start();
    auto first = AdsController::Instance;
    EXPECT_EQ(find("Ads")->scene(), &world->keptAlive());
    f().scenechange();
    advance(0.1);
    EXPECT_EQ(world->activeScene()->buildIndex(), 1);
    EXPECT_EQ(AdsController::Instance, first);
    // Loading the startup scene again brings in a second facade while the first is still alive in
    // the kept-alive scene.
    ASSERT_TRUE(world->loadSceneNow("startup"));
    advance(0.1);
    EXPECT_EQ(AdsController::Instance, first) << "the copy did not publish itself";
    int facades = 0;
    // Counts by type over the whole world, so a leftover copy is found whatever its node is called
    // or wherever it hangs.
    world->forEachComponent(
        [&](Component& c) { facades += dynamic_cast<AdsController*>(&c) != nullptr; });
    EXPECT_EQ(facades, 1);
}

TEST_F(Facade, ThePlaceholderComponentsLoadFromTheScene) {
    // A brace list made only of pairs with a string key becomes a JSON object, and another list an
    // array, so the extra braces around each component matter.
    json placeholders = {{"name", "Networks"},
                         {"components",
                          {{{"type", "MaxMediation"}},
                           {{"type", "MintegralRoas"}},
                           {{"type", "AltAdsManager"}},
                           {{"type", "GAHyperBidIntegration"}},
                           {{"type", "AttPermissionRequest"}}}}};
    start(false, "remote.json", json::array({placeholders}));
    // Five types are listed above, so five components mean that none was dropped while loading.
    EXPECT_EQ(find("Networks")->components().size(), 5u);
}

}  // namespace
}  // namespace bw::test
