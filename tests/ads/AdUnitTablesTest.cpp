// The unit-id tables, banner sizes, the collapsible extra and the remote defaults.
#include "AdsFixture.h"

namespace bw::test {
namespace {

using UnitTables = AdsFixture;

// The fixture's facade has TestMode on, so the scene's tables decide only how many ids there are,
// not what they are. Two interstitial and three rewarded units set here give 2 and 3 copies of the
// test id; the 4 banners and 1 rewarded interstitial come from the fixture's defaults.
TEST_F(UnitTables, TestModeUsesThePublishedTestUnitsWhateverTheSceneHolds) {
    manager["_InterstitialAdUnit"] = {unit(" live-i-0 "), unit("live-i-1")};
    manager["_RewardedAdUnit"] = {unit("live-r-0"), unit("live-r-1"), unit("live-r-2")};
    start();
    // The cases refer to the manager's own lists, so they can be built only after start() has
    // created the manager.
    struct Case {
        const char* format;
        const std::vector<std::string>& ids;
        size_t count;
        const char* testId;
    } cases[] = {
        {"banner", m()._BannerAdId, 4, kTestBanner},
        {"interstitial", m().InterstitialAdId, 2, kTestInterstitial},
        {"rewarded", m().RewardedAdId, 3, kTestRewarded},
        {"rewarded interstitial", m().RewardedInterstitialAdId, 1, kTestRewardedInterstitial}};
    for (const auto& c : cases) {
        ASSERT_EQ(c.ids.size(), c.count) << c.format;
        for (const auto& id : c.ids)
            EXPECT_EQ(id, c.testId) << c.format;
    }
    EXPECT_EQ(m()._AppOpenAdId, kTestAppOpen);
    EXPECT_EQ(m()._interstitialAd.size(), 2u) << "one empty ad per id";
    EXPECT_EQ(m()._rewardedAd.size(), 3u);
    EXPECT_EQ(m()._bannerViews.size(), 4u);
    for (const auto& v : m()._bannerViews)
        EXPECT_EQ(v, nullptr) << "no banner is loaded before its slot is first shown";
}

// Spaces, tabs and newlines are cut from both ends. The changes are made to the scene's JSON
// before start(), because the manager fills its id lists from it then.
TEST_F(UnitTables, LiveIdsAreTheAndroidIdsWithoutSurroundingBlanks) {
    facade["TestMode"] = false;
    manager["_BannerAdUnit"][0]["ANDROID"] = "  ca-app-pub-1/banner\t";
    manager["_InterstitialAdUnit"] = {unit(" ca-app-pub-1/inter ", "ios-never-used")};
    manager["_RewardedAdUnit"] = {unit("\nca-app-pub-1/rewarded")};
    manager["_RewardedInterstitalAdUnit"] = {unit("ca-app-pub-1/ri  ")};
    manager["_AppOpenAdUnit"] = unit(" ca-app-pub-1/open ");
    start();
    EXPECT_EQ(m()._BannerAdId[0], "ca-app-pub-1/banner");
    EXPECT_EQ(m().InterstitialAdId[0], "ca-app-pub-1/inter");
    EXPECT_EQ(m().RewardedAdId[0], "ca-app-pub-1/rewarded");
    EXPECT_EQ(m().RewardedInterstitialAdId[0], "ca-app-pub-1/ri");
    EXPECT_EQ(m()._AppOpenAdId, "ca-app-pub-1/open");
    EXPECT_FALSE(m()._TestMode) << "the facade's TestMode is copied in";
}

// Needs no world: the size is worked out by the banner entry itself. The cast stands in for the
// plain integer a scene stores. Value 6 gives the same size as 0 and differs only in the request
// extra.
TEST(BannerSizes, EachSceneSizeResolvesToItsNetworkSize) {
    struct Case {
        int value;
        std::optional<AdSize> expect;
    } cases[] = {{0, AdSize::banner()},
                 {1, AdSize::mediumRectangle()},
                 {2, AdSize::iabBanner()},
                 {3, AdSize::leaderboard()},
                 {4, AdSize::currentOrientationAnchoredAdaptive(AdSize::FullWidth)},
                 {5, AdSize::currentOrientationAnchoredAdaptive(500)},
                 {6, AdSize::banner()}};
    for (const auto& c : cases) {
        _bannerAd b;
        b.adSize = BannerAdSize(c.value);
        EXPECT_EQ(b._AdSize(), c.expect) << "adSize " << c.value;
    }
    _bannerAd unset;
    unset.adSize = BannerAdSize(7);
    EXPECT_EQ(unset._AdSize(), std::nullopt) << "above 6 with nothing resolved yet: null";
    _bannerAd kept;
    kept.adSize = BannerAdSize::Leaderboard;
    // Called for its side effect: it stores the leaderboard size, which the same entry then
    // returns for the unknown value 9.
    kept._AdSize();
    kept.adSize = BannerAdSize(9);
    EXPECT_EQ(kept._AdSize(), AdSize::leaderboard()) << "above 6 keeps the last size";
}

// Both conditions must hold: size 6, and position 0 (top) or 1 (bottom). Size 6 at position 2
// sends nothing, and neither does size 0 at position 1.
TEST_F(UnitTables, OnlyACollapsibleSlotAtTopOrBottomSendsTheCollapsibleExtra) {
    struct Case {
        int size, position;
        const char* extra;  // nullptr: none
    } cases[] = {
        {6, 1, "bottom"}, {6, 0, "top"}, {6, 2, nullptr}, {6, 4, nullptr}, {0, 1, nullptr}};
    // The four default slots are dropped so that slot i is case i. Note that a case lists the size
    // first, while banner() takes the position first.
    manager["_BannerAdUnit"] = json::array();
    for (const auto& c : cases)
        manager["_BannerAdUnit"].push_back(banner("live", c.position, c.size));
    start();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Showing the slot is what creates its view and request; before that the view is null.
        f().ShowBannerAd_Admob(int(i));
        auto& view = m()._bannerViews[i];
        ASSERT_TRUE(view && view->lastRequest());
        const auto& extras = view->lastRequest()->extras;
        if (cases[i].extra) {
            ASSERT_EQ(extras.count("collapsible"), 1u) << "slot " << i;
            EXPECT_EQ(extras.at("collapsible"), cases[i].extra) << "slot " << i;
        } else {
            // Stricter than looking for the one key: no extra of any kind may be sent.
            EXPECT_TRUE(extras.empty()) << "slot " << i;
        }
    }
}

// TestMode is still on here, yet the published values are the scene's own ids, trimmed, for both
// platforms.
TEST_F(UnitTables, EveryRemoteDefaultIsPublishedOnceWithItsSlotSuffix) {
    manager["_InterstitialAdUnit"] = {unit(" inter-0 ", " inter-ios-0"), unit("inter-1", "i1")};
    start();
    m().JsonDataUpdate();
    const auto& d = m().tempdict;
    // Two keys per slot, Android and iOS: 4 banners give 8, 2 interstitials 4, and one unit each
    // of rewarded and rewarded interstitial 2 and 2. The app-open unit has no slots and adds 2
    // keys without a number, 18 in all.
    EXPECT_EQ(d.size(), 4u * 2 + 2 * 2 + 1 * 2 + 1 * 2 + 2);
    EXPECT_EQ(d.at("Admob_Interstitial_ANDROID_0").text(), "inter-0");
    EXPECT_EQ(d.at("Admob_Interstitial_IOS_0").text(), "inter-ios-0");
    EXPECT_EQ(d.at("Admob_Interstitial_ANDROID_1").text(), "inter-1");
    EXPECT_EQ(d.at("Admob_Interstitial_IOS_1").text(), "i1");
    EXPECT_EQ(d.at("Admob_Banner_ANDROID_3").text(), "ca-app-pub-7291853064118547/1000000003");
    // The key is spelled like the scene's own field name, and remote configuration must use the
    // same spelling.
    EXPECT_TRUE(d.count("Admob_RewardedInterstital_ANDROID_0"));
    EXPECT_TRUE(d.count("Admob_AppOpen_ANDROID"));
    EXPECT_TRUE(d.count("Admob_AppOpen_IOS"));
    // d refers to the live map, so its size is copied before the next call rebuilds it.
    size_t published = d.size();
    // The capture covers both calls below, so the check that nothing was reported has to come
    // before the second one.
    LogCapture log;
    m().JsonDataUpdate();  // starts from an empty map each time
    EXPECT_EQ(m().tempdict.size(), published);
    EXPECT_FALSE(log.contains("already holds"));
    m().UpdateJsonData();  // adding the keys again is a mistake, reported
    EXPECT_TRUE(log.contains("already holds Admob_Banner_ANDROID_0"));
}

}  // namespace
}  // namespace bw::test
