// Banner slots: requests, hiding while loading, failures, destroying, and parking around
// full-screen and app-open ads.
#include "AdsFixture.h"

namespace bw::test {
namespace {

using BannerSlots = AdsFixture;

// The second show finds slot 1 still loading and keeps the same view. The hide then lands before
// the load finishes, so the load completes with the loaded flag set and the showing flag clear.
TEST_F(BannerSlots, ShowingTwiceWhileLoadingRequestsOnceAndHidingKeepsTheLoadHidden) {
    start();
    LogCapture log;
    f().ShowBannerAd_Admob(1);
    auto first = m()._bannerViews[1];
    f().ShowBannerAd_Admob(1);
    EXPECT_EQ(m()._bannerViews[1], first) << "one request for two shows";
    ASSERT_TRUE(first);
    EXPECT_EQ(first->loadCount(), 1);
    f().HideBannerAd_Admob(1);
    advance(0.5);
    EXPECT_TRUE(m()._bannerLoaded[1]);
    EXPECT_FALSE(m()._bannerShowing[1]);
    EXPECT_FALSE(bannerOnScreen(1)) << "loaded while hidden: stays hidden";
    EXPECT_TRUE(log.contains("Banner view loaded an ad with response : { Response ID: "));
    EXPECT_EQ(log.countExact("Ad Height: 50, width: 320"), 1);
    // No time passes between this show and the check: the view already holds its ad, so it appears
    // at once and its load count stays at 1.
    f().ShowBannerAd_Admob(1);
    EXPECT_TRUE(bannerOnScreen(1)) << "a loaded slot shows its view again";
    EXPECT_EQ(m()._bannerViews[1]->loadCount(), 1);
}

TEST_F(BannerSlots, AFailedLoadIsNotRetriedUntilTheSlotIsHiddenAndShownAgain) {
    facade["TestMode"] = false;  // live ids and no ad server: no fill
    start();
    LogCapture log;
    f().ShowBannerAd_Admob(0);
    advance(0.5);
    EXPECT_FALSE(m()._bannerLoaded[0]);
    EXPECT_TRUE(m()._bannerShowing[0]);
    EXPECT_TRUE(
        log.contains("_bannerViews 0 Banner ad failed to load with error: Code 3 (no fill)"));
    // After the failure the slot is not loaded, yet still marked showing. That mark makes the next
    // show a no-op; hiding clears it, and the show after that builds a different view.
    auto failed = m()._bannerViews[0];
    f().ShowBannerAd_Admob(0);
    EXPECT_EQ(m()._bannerViews[0], failed) << "still marked showing: nothing happens";
    f().HideBannerAd_Admob(0);
    f().ShowBannerAd_Admob(0);
    EXPECT_NE(m()._bannerViews[0], failed) << "hidden and shown again: a new request";
}

TEST_F(BannerSlots, DestroyReleasesTheSlot) {
    start();
    f().ShowBannerAd_Admob(2);
    advance(0.5);
    ASSERT_TRUE(bannerOnScreen(2));
    LogCapture log;
    f().DestroyBannerAd_Admob(2);
    EXPECT_EQ(m()._bannerViews[2], nullptr);
    EXPECT_FALSE(m()._bannerLoaded[2] || m()._bannerShowing[2] || m()._bannerShowingForAllADs[2]);
    EXPECT_EQ(log.countExact("_Banner Destroy Called"), 1);
    // The slot's pointer and flags are clear straight after the call; the view's object under
    // AdsSdk/Banners is looked for after a further step of time.
    advance(0.1);
    EXPECT_EQ(find("AdsSdk/Banners")->childCount(), 0u);
}

TEST_F(BannerSlots, BannersAreParkedAroundFullScreenAdsAndComeBack) {
    struct Case {
        const char* what;
        bool hideForAll, hideTopForAppOpen;
        bool appOpen;
        std::vector<bool> hiddenDuring;  // slots at Bottom, Top, TopLeft, TopRight
    } cases[] = {
        {"interstitial, hiding on", true, false, false, {true, true, true, true}},
        {"interstitial, hiding off", false, true, false, {false, false, false, false}},
        {"app-open, general hiding", true, false, true, {true, true, true, true}},
        {"app-open, top banners only", false, true, true, {false, true, true, true}},
        {"app-open, nothing hidden", false, false, true, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        // GoogleTest runs SetUp and TearDown once around the whole test, so the loop calls them
        // itself to prepare the fixture anew for each row. The row's options go in before start().
        SetUp();
        manager["HideBannerWhenShowingFullScreenAd"] = c.hideForAll;
        manager["HideTopBannersWhenShowingAppOpen"] = c.hideTopForAppOpen;
        start();
        ASSERT_TRUE(firstLoadsDone()) << c.what;
        // The four banners are on screen before the ad opens, so one that is absent later was
        // parked by the ad and is not still loading.
        for (int s = 0; s < 4; ++s)
            f().ShowBannerAd_Admob(s);
        advance(0.5);
        for (int s = 0; s < 4; ++s)
            ASSERT_TRUE(bannerOnScreen(s)) << c.what << " slot " << s;
        // With general hiding off, the top-banner option counts for app-open ads alone: an
        // interstitial then parks nothing, while an app-open ad parks slots 1 to 3 and leaves slot
        // 0, at the bottom, visible.
        if (c.appOpen) {
            m().ShowAppOpenAdIfAvailable();
            ASSERT_TRUE(m().isShowingAppopen) << c.what;
        } else {
            f().ShowInterstitialAd_Admob();
            ASSERT_TRUE(m().isShowingInterstitial) << c.what;
        }
        advance(0.3);
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(!bannerOnScreen(s), c.hiddenDuring[size_t(s)]) << c.what << " slot " << s;
            EXPECT_EQ(m()._bannerShowingForAllADs[size_t(s)], c.hiddenDuring[size_t(s)])
                << c.what << " slot " << s;
        }
        EXPECT_TRUE(shown("Ads/Canvas/Black")) << c.what << ": the backdrop is up";
        advance(3);
        EXPECT_FALSE(m().AnyFullScreenAdShowing()) << c.what;
        for (int s = 0; s < 4; ++s) {
            EXPECT_TRUE(bannerOnScreen(s)) << c.what << " slot " << s << " came back";
            EXPECT_TRUE(m()._bannerShowing[size_t(s)]);
            EXPECT_FALSE(m()._bannerShowingForAllADs[size_t(s)]);
        }
        EXPECT_FALSE(shown("Ads/Canvas/Black")) << c.what;
        TearDown();
    }
}

// The loading screen's interstitial is still up when the level starts and hides slots 1 and 2:
// closing the ad brings back only what the game still wants on screen.
TEST_F(BannerSlots, ASlotHiddenWhileParkedStaysHiddenWhenTheAdCloses) {
    struct Case {
        const char* what;
        bool appOpen;
    } cases[] = {{"interstitial", false}, {"app-open", true}};
    for (const auto& c : cases) {
        SetUp();
        // This option covers both kinds of ad, so slots 0 to 2 are parked when the hides arrive.
        manager["HideBannerWhenShowingFullScreenAd"] = true;
        start();
        ASSERT_TRUE(firstLoadsDone()) << c.what;
        for (int s = 0; s < 3; ++s)
            f().ShowBannerAd_Admob(s);
        advance(0.5);
        if (c.appOpen) {
            m().ShowAppOpenAdIfAvailable();
        } else {
            f().ShowInterstitialAd_Admob();
        }
        advance(0.3);
        ASSERT_TRUE(m().AnyFullScreenAdShowing()) << c.what;
        // The views are already off screen here, so what matters is the marks: a parked mark left
        // set could bring the banner back when the ad closes.
        f().HideBannerAd_Admob(1);
        f().HideBannerAd_Admob(2);
        advance(3);
        ASSERT_FALSE(m().AnyFullScreenAdShowing()) << c.what;
        EXPECT_TRUE(bannerOnScreen(0)) << c.what << ": still wanted, so it comes back";
        for (int s : {1, 2}) {
            EXPECT_FALSE(bannerOnScreen(s)) << c.what << " slot " << s;
            EXPECT_FALSE(m()._bannerShowing[size_t(s)]) << c.what << " slot " << s;
            EXPECT_FALSE(m()._bannerShowingForAllADs[size_t(s)]) << c.what << " slot " << s;
        }
        // Slot 2 was hidden and not destroyed, so its loaded view is shown with no time for a new
        // load.
        f().ShowBannerAd_Admob(2);
        EXPECT_TRUE(bannerOnScreen(2)) << c.what << ": until the game asks for it again";
        TearDown();
    }
}

TEST_F(BannerSlots, WithLowMemoryNoBannerIsEverShown) {
    // 900 MB is below the 1 GB minimum. Both the limit and the memory reading are set before
    // start(), after which lowRam is expected to be true.
    manager["StopShowingAdsOnLowEndDevices"] = true;
    manager["minRamSize_GB"] = 1;
    Device::setSystemMemoryOverrideMB(900);
    start();
    EXPECT_TRUE(m().lowRam);
    for (int s = 0; s < 4; ++s)
        f().ShowBannerAd_Admob(s);
    advance(1);
    // A null view means that no request was made at all, which is stricter than a banner loaded
    // and kept hidden.
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(m()._bannerViews[size_t(s)], nullptr);
        EXPECT_FALSE(m()._bannerShowing[size_t(s)]);
    }
    f().HideBannerAd_Admob(0);  // nothing to hide, and no harm
}

}  // namespace
}  // namespace bw::test
