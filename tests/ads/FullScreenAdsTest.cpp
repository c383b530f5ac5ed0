// Interstitial, rewarded and rewarded-interstitial ads through the manager and the facade.
#include "AdsFixture.h"
#include "support/LoopbackAdServer.h"

namespace bw::test {
namespace {

// Checks requests for interstitial, rewarded and rewarded interstitial ads from the call to the
// close: which callback runs, which flag is set, which events and log lines go out, and whether
// the slot loads again. Loads come from test units or from a loopback server that returns the
// creative below; a live unit without a server never fills, which is how an empty slot is
// arranged. A request may be refused for low memory, missing units, another ad on screen or an
// empty slot, and these cases differ in whether a callback runs.
constexpr const char* kCreative =
    R"({"title": "Line 7 to the lake", "paid": {"value_micros": 31000, "currency": "EUR"}})";

class FullScreenAds : public AdsFixture {
  protected:
    // Counts the rewards and failures of one request.
    struct Callbacks {
        int rewards = 0, failures = 0;
        // The callbacks point back at this object, so it must stay in place and outlive the
        // request. Declared inside a loop body, it is still alive when TearDown runs at the end of
        // that body.
        AdCallback reward() {
            return [this] { ++rewards; };
        }
        AdCallback failed() {
            return [this] { ++failures; };
        }
    };
    int closedEvents = 0;
    // Call it once after each start(), when the manager exists. A second subscription to the same
    // manager would count every close twice. The counter is reset because it is kept across the
    // rows of a table.
    void countClosed() {
        closedEvents = 0;
        m().FullScreenAd_Closed.subscribe([this] { ++closedEvents; });
    }
};

TEST_F(FullScreenAds, ARewardedRequestWithNothingLoadedFailsOnceAndStartsOneLoad) {
    // Created before start() so that its address can go into the settings and the very first load
    // already reaches it.
    LoopbackAdServer server(kCreative);
    facade["TestMode"] = false;
    sdk.adServer = server.url();
    start();
    Callbacks cb;
    // Nothing can be loaded yet, so the failure callback must have run by the time this returns;
    // no frame passes before the check.
    m().ShowRewardedAd(0, cb.reward(), cb.failed());
    EXPECT_EQ(cb.failures, 1);
    EXPECT_EQ(cb.rewards, 0);
    ASSERT_TRUE(pumpUntil([&] { return m()._rewardedAd[0] != nullptr; }));
    // The server has been counting since before start(), so one request covers the start and the
    // show together. The load it led to must not run the failure callback a second time either.
    EXPECT_EQ(server.requestsFor("rewarded"), 1);
    EXPECT_EQ(cb.failures, 1);
}

TEST_F(FullScreenAds, ClosingARewardedAdEarlyPaysNothingButReloadsAndReportsTheClose) {
    struct Case {
        const char* viewer;
        int rewards;
    } cases[] = {{"close-early", 0}, {"watch", 1}};
    for (const auto& c : cases) {
        SetUp();
        sdk.viewer = c.viewer;
        start();
        ASSERT_TRUE(firstLoadsDone()) << c.viewer;
        countClosed();
        LogCapture log;
        // Kept to prove later that the slot holds a new ad and not the one already used.
        auto shownAd = m()._rewardedAd[0];
        Callbacks cb;
        f().ShowRewardedAd_Admob(cb.reward(), cb.failed());
        EXPECT_TRUE(m().isShowingRewarded);
        // Covers the whole viewing, the close and the reload in both rows. An early close is not a
        // failure: the row expects no reward and no failure callback, but still one close event.
        advance(7);
        EXPECT_EQ(cb.rewards, c.rewards) << c.viewer;
        EXPECT_EQ(cb.failures, 0) << c.viewer;
        EXPECT_EQ(closedEvents, 1) << c.viewer;
        EXPECT_FALSE(m().isShowingRewarded);
        ASSERT_TRUE(m()._rewardedAd[0]) << c.viewer << ": the slot reloaded";
        EXPECT_NE(m()._rewardedAd[0], shownAd);
        EXPECT_TRUE(m()._rewardedAd[0]->canShowAd());
        EXPECT_EQ(log.countExact("Rewarded ad full screen content opened."), 1);
        EXPECT_EQ(log.countExact("Rewarded ad full screen content closed."), 1);
        std::string ev = events();
        EXPECT_NE(ev.find(R"([["action","reward_received"],["ad_type","rewarded_video"],)"
                          R"(["ad_network","Admob"],["placement","<RewardedAd>"]])"),
                  std::string::npos)
            << c.viewer << ": sent whether or not the reward was earned\n"
            << ev;
        TearDown();
    }
}

TEST_F(FullScreenAds, PaidValuesAreReportedAsABusinessEventThenABackendEvent) {
    start();
    // The backend event expected below goes through this handler, so the ad is shown only after
    // the handler is ready.
    ASSERT_TRUE(pumpUntil([&] { return FirebaseAnalyticsHandler::Instance->isInitialized; }));
    ASSERT_TRUE(firstLoadsDone());
    f().ShowInterstitialAd_Admob();
    advance(3);
    std::string ev = events();
    // Both events carry the same amount, 12500, together with the currency and the unit id.
    std::string business = R"("name":"business","params":[["currency","USD"],["amount","12500"],)"
                           R"(["item_type","InterStitial ad id"],["item_id",")" +
                           std::string(kTestInterstitial) + R"("],["cart_type",""]])";
    std::string backendEvent =
        R"("name":"adValue.CurrencyCode = USD","params":[[", adValue.Value = 12500",", Formate = Interstitial, Interstitial Ad Id = )" +
        std::string(kTestInterstitial) + R"("]])";
    // Positions in the recorded text stand for the order of sending. Both are checked against npos
    // first, because npos is the largest value and a missing second event would otherwise pass the
    // comparison.
    size_t b = ev.find(business), e = ev.find(backendEvent);
    ASSERT_NE(b, std::string::npos) << ev;
    ASSERT_NE(e, std::string::npos) << ev;
    EXPECT_LT(b, e) << "the business event comes first";
    EXPECT_NE(ev.find(R"([["action","show"],["ad_type","interstitial"],["ad_network","Admob"],)"
                      R"(["placement","<InterStitial>"]])"),
              std::string::npos);
}

TEST_F(FullScreenAds, NoFullScreenAdShowsWhileTheAppOpenAdIsUp) {
    start();
    ASSERT_TRUE(firstLoadsDone());
    m().ShowAppOpenAdIfAvailable();
    ASSERT_TRUE(m().isShowingAppopen);
    auto interstitial = m()._interstitialAd[0];
    LogCapture log;
    Callbacks cb;
    m().ShowInterstitialAd(0);
    m().ShowRewardedAd(0, cb.reward(), cb.failed());
    m().ShowRewardedInterstitalAd(0, cb.reward(), cb.failed());
    // One line for each of the three refused shows. A refusal because another ad is up runs no
    // callback, whereas an empty rewarded slot runs the failure one.
    EXPECT_EQ(log.countExact("AnyFullScreenAdShowing == true"), 3);
    EXPECT_FALSE(m().isShowingInterstitial || m().isShowingRewarded ||
                 m().isShowingRewardedInterstitial);
    EXPECT_EQ(m()._interstitialAd[0], interstitial) << "no load either";
    EXPECT_EQ(cb.rewards + cb.failures, 0) << "neither callback runs";
}

TEST_F(FullScreenAds, ARewardedRequestFallsBackToALoadedRewardedInterstitial) {
    // The rewarded unit is live with no ad server: it never fills.
    manager["_RewardedAdUnit"] = {unit("ca-app-pub-7291853064118547/3000000000")};
    facade["TestMode"] = false;
    // The test unit fills even with test mode off, so this format loads while the live rewarded
    // unit stays empty.
    manager["_RewardedInterstitalAdUnit"] = {unit(kTestRewardedInterstitial)};
    manager["_InterstitialAdUnit"] = {unit(kTestInterstitial)};
    start();
    ASSERT_TRUE(pumpUntil([&] { return m()._rewardedInterstitialAd[0] != nullptr; }));
    advance(0.5);
    ASSERT_EQ(m()._rewardedAd[0], nullptr);
    LogCapture log;
    Callbacks cb;
    f().ShowRewardedAd_Admob(cb.reward(), cb.failed());
    EXPECT_TRUE(m().isShowingRewardedInterstitial) << "the fallback format shows";
    // The failed rewarded load is reported only some time after the show, so the line is looked
    // for after a few frames.
    advance(0.5);
    EXPECT_TRUE(log.contains("Rewarded ad failed to load an ad with error : ")) << "and a "
                                                                                   "rewarded load "
                                                                                   "was started";
    // Lets the fallback ad run to its end. Its reward has to reach the callback given to the
    // rewarded request, and the empty rewarded slot must not count as a failure.
    advance(7);
    EXPECT_EQ(cb.rewards, 1);
    EXPECT_EQ(cb.failures, 0);
    std::string ev = events();
    EXPECT_NE(ev.find(R"(["ad_network","ADMOB"],["placement"," RewardedInterstitialAdId )" +
                      std::string(kTestRewardedInterstitial) + "\"]"),
              std::string::npos)
        << ev;
}

TEST_F(FullScreenAds, ARewardedInterstitialSlotBeyondTheUnitsFails) {
    start();
    LogCapture log;
    Callbacks cb;
    // An index past the last unit takes the same way as a slot without a loaded ad: the failure
    // callback runs once, and nothing is read beyond the list.
    m().ShowRewardedInterstitalAd(3, cb.reward(), cb.failed());
    EXPECT_EQ(cb.failures, 1);
    EXPECT_EQ(log.countExact("Rewarded_Interstitalad is not ready yet, failed."), 1);
}

TEST_F(FullScreenAds, MissingUnitsAndLowMemoryStopEveryOperationWithItsLine) {
    struct Case {
        const char* what;
        // The show calls get the same callback for reward and failure, so a single counter notices
        // either of them.
        std::function<void(AdmobManager&, AdCallback)> call;
        const char* line;
    } cases[] = {
        {"interstitial show", [](AdmobManager& a, AdCallback) { a.ShowInterstitialAd(0); },
         "_InterstitialAdUnit is Null"},
        {"rewarded show", [](AdmobManager& a, AdCallback f) { a.ShowRewardedAd(0, f, f); },
         "_RewardedAdUnit is Null"},
        {"rewarded load", [](AdmobManager& a, AdCallback) { a.RequestAndLoadRewardedAd(0); },
         "_RewardedAdUnit is Null"},
        {"rewarded interstitial show",
         [](AdmobManager& a, AdCallback f) { a.ShowRewardedInterstitalAd(0, f, f); },
         "_RewardedInterstitalAdUnit is Null"},
        {"interstitial destroy", [](AdmobManager& a, AdCallback) { a.DestroyInterstitialAd(0); },
         "_InterstitialAdUnit is Null"},
    };
    manager["_InterstitialAdUnit"] = json::array();
    manager["_RewardedAdUnit"] = json::array();
    manager["_RewardedInterstitalAdUnit"] = json::array();
    start();
    int called = 0;
    AdCallback count = [&] { ++called; };
    for (const auto& c : cases) {
        LogCapture log;
        c.call(m(), count);
        EXPECT_EQ(log.countExact(c.line), 1) << c.what;
    }
    // Covers the first loop only; the loop after it looks at the log line alone.
    EXPECT_EQ(called, 0) << "no callback runs without units";
    // Set on the running manager while the units are still missing, so each of the same calls must
    // now report low memory.
    m().lowRam = true;
    for (const auto& c : cases) {
        LogCapture log;
        c.call(m(), count);
        EXPECT_EQ(log.countExact("LowRAM so returning without destroy banner"), 1) << c.what;
    }
}

}  // namespace
}  // namespace bw::test
