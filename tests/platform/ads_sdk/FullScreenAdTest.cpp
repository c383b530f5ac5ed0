// Showing full-screen ads: events, single use, the close control, rewards and the headless
// viewer.
#include "SdkFixture.h"
#include "platform/ads_sdk/AppOpenAd.h"
#include "platform/ads_sdk/InterstitialAd.h"
#include "platform/ads_sdk/RewardedAd.h"
#include "platform/ads_sdk/RewardedInterstitialAd.h"

namespace bw::test {
namespace {

constexpr const char* kInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kAppOpen = "ca-app-pub-3940256099942544/9257395921";

// What one ad raised, in order.
struct Trace {
    // Holds "opened", "impression", "closed", "failed" and "paid <micros> <currency>". A micro is
    // a millionth of the currency unit, so 5000 USD micros are half a cent.
    std::vector<std::string> events;
    // Not filled by watch(): a reward goes to the callback passed to show(), so whoever shows the
    // ad has to count it.
    int rewards = 0;
    std::optional<AdError> failure;
    // The handlers capture this, so the trace must not move or go away while the ad can still
    // raise events. Subscribe before show(), or the first events may be missed.
    void watch(FullScreenAd& ad) {
        ad.onOpened.subscribe([this] { events.push_back("opened"); });
        ad.onImpressionRecorded.subscribe([this] { events.push_back("impression"); });
        ad.onPaid.subscribe([this](const AdValue& v) {
            events.push_back("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        });
        ad.onClosed.subscribe([this] { events.push_back("closed"); });
        ad.onFailedToOpen.subscribe([this](const AdError& e) {
            events.push_back("failed");
            failure = e;
        });
    }
    // Compares whole entries, so it cannot find a paid event without its exact amount; use a
    // prefix for those.
    bool has(const std::string& e) const {
        return std::find(events.begin(), events.end(), e) != events.end();
    }
};

class FullScreen : public SdkFixture {
  protected:
    // Loads a unit and waits for the answer. The callback writes to a local, so it has to run
    // inside the advance below, and 0.5 s is more than the default latency. On a failed load the
    // test is marked as failed and null is returned; the test goes on, so callers that dereference
    // the ad should assert it first.
    template <class T>
    std::shared_ptr<T> loaded(const char* unit) {
        std::shared_ptr<T> ad;
        T::load(unit, {}, [&](std::shared_ptr<T> a, std::optional<LoadAdError>) { ad = a; });
        advance(0.5);
        EXPECT_TRUE(ad) << unit;
        return ad;
    }
    // Shows any format; rewarded ones count their rewards in trace.
    void show(const std::shared_ptr<FullScreenAd>& ad, Trace& trace) {
        // The formats share no show() with one signature, as the rewarded ones take a reward
        // callback, so the real type is found by casting. A null ad matches no branch and nothing
        // is shown. The callbacks refer to trace, which must outlive the ad's run.
        if (auto r = std::dynamic_pointer_cast<RewardedAd>(ad)) {
            r->show([&trace](const Reward&) { ++trace.rewards; });
        } else if (auto ri = std::dynamic_pointer_cast<RewardedInterstitialAd>(ad)) {
            ri->show([&trace](const Reward&) { ++trace.rewards; });
        } else if (auto i = std::dynamic_pointer_cast<InterstitialAd>(ad)) {
            i->show();
        } else if (auto o = std::dynamic_pointer_cast<AppOpenAd>(ad)) {
            o->show();
        }
    }
    // Turns a format known at run time into the matching template call with its test unit. Null
    // for a banner, which is not a full-screen format.
    std::shared_ptr<FullScreenAd> loadedAny(AdFormat format) {
        switch (format) {
            case AdFormat::Interstitial:
                return loaded<InterstitialAd>(kInterstitial);
            case AdFormat::Rewarded:
                return loaded<RewardedAd>(kRewarded);
            case AdFormat::RewardedInterstitial:
                return loaded<RewardedInterstitialAd>(kRewardedInterstitial);
            case AdFormat::AppOpen:
                return loaded<AppOpenAd>(kAppOpen);
            case AdFormat::Banner:
                break;
        }
        return nullptr;
    }
};

TEST_F(FullScreen, TheHeadlessViewerTakesEveryBranch) {
    // "watch" stays to the end, and pays 1 for the two rewarded formats; "close-early" opens and
    // closes without a reward; "fail" never opens, so there is no close to expect either.
    struct Case {
        AdFormat format;
        const char* viewer;
        bool opens;
        int rewards;
        bool closes;
    } cases[] = {
        {AdFormat::Interstitial, "watch", true, 0, true},
        {AdFormat::Interstitial, "close-early", true, 0, true},
        {AdFormat::Interstitial, "fail", false, 0, false},
        {AdFormat::Rewarded, "watch", true, 1, true},
        {AdFormat::Rewarded, "close-early", true, 0, true},
        {AdFormat::Rewarded, "fail", false, 0, false},
        {AdFormat::RewardedInterstitial, "watch", true, 1, true},
        {AdFormat::RewardedInterstitial, "close-early", true, 0, true},
        {AdFormat::AppOpen, "watch", true, 0, true},
        {AdFormat::AppOpen, "fail", false, 0, false},
    };
    for (const auto& c : cases) {
        std::string what = std::string(adFormatName(c.format)) + " / " + c.viewer;
        configure({.viewer = c.viewer});
        auto ad = loadedAny(c.format);
        ASSERT_TRUE(ad) << what;
        Trace t;
        t.watch(*ad);
        show(ad, t);
        // Handlers may therefore still be attached in the same step as the call to show().
        EXPECT_TRUE(t.events.empty()) << what << ": events come later than show";
        // The ad is spent by the call itself, before anything has opened and even if it then fails
        // to open.
        EXPECT_FALSE(ad->canShowAd()) << what << ": a loaded ad is single-use";
        // Long enough for the longest of these ads to pay and close without help.
        advance(8);
        EXPECT_EQ(t.has("opened"), c.opens) << what;
        EXPECT_EQ(t.rewards, c.rewards) << what;
        EXPECT_EQ(t.has("closed"), c.closes) << what;
        EXPECT_FALSE(ad->isShowing()) << what;
        EXPECT_FALSE(FullScreenAd::anyShowing()) << what;
        EXPECT_EQ(find("AdsSdk/FullScreen"), nullptr) << what << ": the ad's canvas went";
        if (c.opens) {
            std::vector<std::string> head(t.events.begin(), t.events.begin() + 3);
            EXPECT_EQ(head[0], "opened") << what;
            EXPECT_EQ(head[1], "impression") << what;
            // Searching backwards from position 0 matches at the start or not at all, which makes
            // this a prefix test that leaves the amount open.
            EXPECT_EQ(head[2].rfind("paid ", 0), 0u) << what;
        } else {
            ASSERT_TRUE(t.failure) << what;
            EXPECT_EQ(t.failure->code, AdError::ViewerDeclined) << what;
        }
    }
}

TEST_F(FullScreen, ARewardedAdPaysAtItsEndAndClosesAfter) {
    auto ad = loaded<RewardedAd>(kRewarded);
    Trace t;
    t.watch(*ad);
    // The check inside runs at the moment of the reward, so it proves the order and not merely
    // that both events happened.
    ad->show([&](const Reward& r) {
        ++t.rewards;
        EXPECT_EQ(r.type, "coins");
        EXPECT_FALSE(t.has("closed")) << "the reward comes before the close";
    });
    // Stops 0.1 s short of the reward; the 0.2 s step below then crosses it, so the reward is
    // pinned to within a tenth of a second on either side.
    advance(ad->rewardSeconds() - 0.1);
    EXPECT_EQ(t.rewards, 0);
    EXPECT_TRUE(shown("AdsSdk/FullScreen/Close")) << "the skip control is up by now";
    advance(0.2);
    EXPECT_EQ(t.rewards, 1);
    // No one presses the control here: the headless viewer closes the ad by itself, within this
    // second.
    advance(1);
    EXPECT_TRUE(t.has("closed"));
}

TEST_F(FullScreen, ShowingFailsWhileAnotherAdIsUpOrTheAppIsAway) {
    configure({.viewer = "watch"});
    auto first = loaded<InterstitialAd>(kInterstitial);
    auto second = loaded<InterstitialAd>(kInterstitial);
    Trace t1, t2;
    t1.watch(*first);
    t2.watch(*second);
    first->show();
    // No time passes between the two calls, so their order alone decides which ad is refused.
    second->show();
    advance(0.1);
    ASSERT_TRUE(t2.failure);
    EXPECT_EQ(t2.failure->code, AdError::AnotherAdShowing);
    // Lets the first ad finish. Were it still up, the next failure could be about an ad already
    // showing instead of a spent one.
    advance(3);
    first->show();  // again: single use
    advance(0.1);
    ASSERT_TRUE(t1.failure);
    EXPECT_EQ(t1.failure->code, AdError::AdReused);

    auto third = loaded<InterstitialAd>(kInterstitial);
    Trace t3;
    t3.watch(*third);
    Device::notifyAppFocus(false);
    third->show();
    advance(0.1);
    // Focus is given back before the assertion, which may leave the test early: the state belongs
    // to the device, and later tests would find the app in the background.
    Device::notifyAppFocus(true);
    ASSERT_TRUE(t3.failure);
    EXPECT_EQ(t3.failure->code, AdError::AppNotInForeground);
}

TEST_F(FullScreen, InTheWindowThePlayerClosesTheAdWithItsControl) {
    // The two rewarded rows lie on either side of the reward: closing at 2 s forfeits it, closing
    // at 6 s comes after it was earned.
    struct Case {
        AdFormat format;
        double pressAt;  // seconds after show
        int rewards;
    } cases[] = {{AdFormat::Interstitial, 2, 0},
                 {AdFormat::Rewarded, 2, 0},
                 {AdFormat::Rewarded, 6, 1},
                 {AdFormat::AppOpen, 1.5, 0}};
    for (const auto& c : cases) {
        std::string what =
            std::string(adFormatName(c.format)) + " pressed at " + std::to_string(c.pressAt);
        // With headless off no simulated viewer acts, so the ad stays up until its button is
        // pressed.
        configure({.headless = false});
        auto ad = loadedAny(c.format);
        Trace t;
        t.watch(*ad);
        show(ad, t);
        advance(0.5);
        EXPECT_TRUE(shown("AdsSdk/FullScreen/Card/Title")) << what;
        EXPECT_FALSE(shown("AdsSdk/FullScreen/Close")) << what << ": not before its delay";
        // Half a second has gone already, so this brings the total since show to pressAt, for
        // example 0.5 + 5.5 = 6.
        advance(c.pressAt - 0.5);
        Object* close = find("AdsSdk/FullScreen/Close");
        ASSERT_TRUE(close && close->activeInHierarchy()) << what;
        EXPECT_FALSE(t.has("closed")) << what << ": nobody closes it but the player";
        EXPECT_TRUE(close->getComponent<Button>()->press());
        // The close event is raised inside the press, while the canvas is checked after one more
        // step of the clock.
        EXPECT_TRUE(t.has("closed")) << what;
        EXPECT_EQ(t.rewards, c.rewards) << what;
        advance(0.1);
        EXPECT_EQ(find("AdsSdk/FullScreen"), nullptr) << what;
    }
}

TEST_F(FullScreen, DestroyingAShownAdTakesItOffWithoutEvents) {
    configure({.headless = false});
    auto ad = loaded<InterstitialAd>(kInterstitial);
    Trace t;
    t.watch(*ad);
    ad->show();
    // The ad has to be on screen first, or this would test the dropping of a pending show instead.
    advance(0.2);
    ad->destroy();
    // Time for a late event to turn up if destroy() had left one scheduled.
    advance(3);
    // The place for a showing ad must be free again, since one still held would block the next ad.
    EXPECT_FALSE(FullScreenAd::anyShowing());
    EXPECT_FALSE(t.has("closed"));
    EXPECT_EQ(find("AdsSdk/FullScreen"), nullptr);
}

}  // namespace
}  // namespace bw::test
