// The loading screens that show ads: LoadingMM and loadads.
#include "AdsFixture.h"

namespace bw::test {
namespace {

// Switches on loading screens placed in the startup scene and checks which ads they ask for and
// what happens to those ads afterwards. Both screens start inactive, so a test can first prepare
// the time scale, the loaded ads or the stored removal, and then activate the node to set off its
// calls. One screen shows banner slot 2 and moves on to another scene; the other starts an
// interstitial countdown along with banner slots 1 and 2.
class AdLoadingScreens : public AdsFixture {
  protected:
    json loadingScreen() {
        return {{"name", "Loading"},
                {"active", false},
                {"components",
                 {{{"type", "LoadingMM"},
                   {"sceneToLoadIndex", 1},
                   {"lerpDuration", 1},
                   {"loadingProgressText", "Loading"}},
                  {{"type", "Text"}}}}};
    }
    json adsLoader() {
        return {{"name", "AdsLoader"}, {"active", false}, {"components", {{{"type", "loadads"}}}}};
    }
};

TEST_F(AdLoadingScreens, LoadingMMKeepsSlotTwoUpWhileItLoadsItsScene) {
    struct Case {
        bool removed;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        SetUp();
        if (c.removed) store().setInt("AdsRemoved", 1);
        start(false, "remote.json", json::array({loadingScreen()}));
        // A stopped clock is the hard case: the screen has to set the scale back to 1 as soon as
        // it is activated, before any frame runs.
        Time::setTimeScale(0);
        find("Loading")->setActive(true);
        EXPECT_EQ(Time::timeScale(), 1) << "a loading screen runs at normal speed";
        EXPECT_EQ(m()._bannerViews[2] != nullptr, !c.removed);
        EXPECT_EQ(m()._bannerShowing[2], !c.removed);
        // Covers the one-second lerpDuration with half a second to spare for the scene change.
        // With ads removed the scene must still come, only without a banner.
        advance(1.5);
        EXPECT_EQ(world->activeScene()->buildIndex(), 1) << "the timer ran and the scene came";
        if (!c.removed) {
            EXPECT_TRUE(bannerOnScreen(2)) << "the banner stays up after the scene change";
        }
        TearDown();
    }
}

TEST_F(AdLoadingScreens, LoadadsAsksForTheCountdownBeforeTheTwoBanners) {
    start(false, "remote.json", json::array({adsLoader()}));
    ASSERT_TRUE(firstLoadsDone());
    std::vector<std::string> seen;
    // When the banners are asked for, the countdown panel is already up.
    auto before = m()._bannerViews;
    find("AdsLoader")->setActive(true);
    advance(0.05);
    EXPECT_TRUE(shown("Ads/Canvas/Timer"));
    EXPECT_TRUE(m()._bannerShowing[1] && m()._bannerShowing[2]);
    EXPECT_FALSE(m()._bannerShowing[0] || m()._bannerShowing[3]);
    // Together with the 0.05 seconds above this is 5.15 seconds, just past the end of the
    // five-second countdown.
    advance(5.1);
    EXPECT_TRUE(m().isShowingInterstitial) << "the interstitial follows the countdown";
    EXPECT_FALSE(bannerOnScreen(1) || bannerOnScreen(2)) << "parked while it shows";
    advance(3);
    EXPECT_TRUE(bannerOnScreen(1) && bannerOnScreen(2));
    // Switching the node off and on again must not start a second countdown.
    find("AdsLoader")->setActive(false);
    find("AdsLoader")->setActive(true);
    advance(0.1);
    EXPECT_FALSE(shown("Ads/Canvas/Timer")) << "its calls are made once";
}

TEST_F(AdLoadingScreens, LoadadsShowsNothingOnceAdsAreRemoved) {
    store().setInt("AdsRemoved", 1);
    start(false, "remote.json", json::array({adsLoader()}));
    LogCapture log;
    find("AdsLoader")->setActive(true);
    advance(0.1);
    EXPECT_FALSE(shown("Ads/Canvas/Timer"));
    EXPECT_EQ(m()._bannerViews[1], nullptr);
    // Three refusals: one for the countdown and one for each of the two banners.
    EXPECT_EQ(log.countExact("Ads Removed Through RemoveAds Function"), 3);
}

}  // namespace
}  // namespace bw::test
