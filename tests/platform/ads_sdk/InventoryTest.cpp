// The inventory without an ad server: published test units fill, everything else does not.
#include "SdkFixture.h"
#include "platform/ads_sdk/AppOpenAd.h"
#include "platform/ads_sdk/InterstitialAd.h"
#include "platform/ads_sdk/RewardedAd.h"
#include "platform/ads_sdk/RewardedInterstitialAd.h"

namespace bw::test {
namespace {

using Inventory = SdkFixture;

// The answer to one load. A load that answers sets either ad or error, and calls tells an answer
// that never came from one that came twice.
struct Outcome {
    int calls = 0;
    std::shared_ptr<FullScreenAd> ad;
    std::optional<LoadAdError> error;
};

// Loads one full-screen ad of the given format into out.
void load(AdFormat format, const std::string& unit, Outcome& out) {
    // Generic, because each format hands over a pointer to its own class; the assignment converts
    // it to the common base. It refers to out, so the Outcome must live until the answer has come
    // or can no longer come.
    auto done = [&out](auto ad, std::optional<LoadAdError> e) {
        ++out.calls;
        out.ad = ad;
        out.error = e;
    };
    switch (format) {
        case AdFormat::Interstitial:
            return InterstitialAd::load(unit, {}, done);
        case AdFormat::Rewarded:
            return RewardedAd::load(unit, {}, done);
        case AdFormat::RewardedInterstitial:
            return RewardedInterstitialAd::load(unit, {}, done);
        case AdFormat::AppOpen:
            return AppOpenAd::load(unit, {}, done);
        case AdFormat::Banner:
            break;
    }
    // Reached for a banner alone, since the other cases return. FAIL returns from the function it
    // stands in, which is why this helper has to be void.
    FAIL() << "not a full-screen format";
}

TEST_F(Inventory, PublishedTestUnitsFillAfterAShortLatencyWithTestCreatives) {
    struct Case {
        AdFormat format;
        const char* unit;
    } cases[] = {{AdFormat::Interstitial, "ca-app-pub-3940256099942544/1033173712"},
                 {AdFormat::Rewarded, "ca-app-pub-3940256099942544/5224354917"},
                 {AdFormat::RewardedInterstitial, "ca-app-pub-3940256099942544/5354046379"},
                 {AdFormat::AppOpen, "ca-app-pub-3940256099942544/9257395921"}};
    for (const auto& c : cases) {
        Outcome out;
        load(c.format, c.unit, out);
        // Silent at 0.2 s and answered by 0.4 s: the default latency lies between the two. Waits
        // of 0.5 s in other tests depend on that.
        advance(0.2);
        EXPECT_EQ(out.calls, 0) << c.unit << " answered before its latency";
        advance(0.2);
        ASSERT_EQ(out.calls, 1) << c.unit;
        ASSERT_TRUE(out.ad) << c.unit;
        EXPECT_FALSE(out.error);
        EXPECT_EQ(out.ad->format(), c.format);
        EXPECT_EQ(out.ad->creative().title, "Test Ad");
        EXPECT_TRUE(out.ad->creative().testAd);
        EXPECT_TRUE(out.ad->canShowAd());
        // The value is optional, so its presence is asserted before it is read.
        ASSERT_TRUE(out.ad->creative().paid);
        EXPECT_GT(out.ad->creative().paid->valueMicros, 0);
        EXPECT_EQ(out.ad->creative().paid->currencyCode, "USD");
        ASSERT_TRUE(out.ad->getResponseInfo());
        // Names the built-in inventory as the source, as opposed to the adapter for an ad server.
        EXPECT_EQ(out.ad->getResponseInfo()->adapterClassName, "bw.ads.TestInventoryAdapter");
    }
}

TEST_F(Inventory, OtherUnitsFailWithAnErrorThatSaysWhy) {
    // says is a part of the message, not the whole. The last row asks for a rewarded ad with the
    // interstitial test unit: a mismatch of format is an invalid request, while a live unit
    // without a server is a valid one that finds no ad.
    struct Case {
        AdFormat format;
        const char* unit;
        int code;
        const char* says;
    } cases[] = {
        {AdFormat::Interstitial, "ca-app-pub-7291853064118547/2000000001", AdError::NoFill,
         "no ad server is set for live unit ca-app-pub-7291853064118547/2000000001"},
        {AdFormat::Rewarded, "", AdError::InvalidRequest, "the ad unit id is empty"},
        {AdFormat::Rewarded, "ca-app-pub-3940256099942544/1033173712", AdError::InvalidRequest,
         "is the published test unit for interstitial ads, not rewarded ads"},
    };
    for (const auto& c : cases) {
        Outcome out;
        load(c.format, c.unit, out);
        advance(0.5);
        // A refused load also answers through the callback, once, so callers need no second path
        // for bad input.
        ASSERT_EQ(out.calls, 1) << c.unit;
        EXPECT_FALSE(out.ad);
        ASSERT_TRUE(out.error) << c.unit;
        EXPECT_EQ(out.error->code, c.code) << c.unit;
        EXPECT_NE(out.error->message.find(c.says), std::string::npos) << out.error->message;
        EXPECT_NE(out.error->toString().find(out.error->message), std::string::npos);
    }
}

TEST_F(Inventory, TheFillLatencyIsATesterSetting) {
    // Overrides are text, read here as seconds: no answer at 1.4, an answer by 1.6.
    configure({.overrides = {{"fill_latency", "1.5"}}});
    Outcome out;
    load(AdFormat::Interstitial, "ca-app-pub-3940256099942544/1033173712", out);
    advance(1.4);
    EXPECT_EQ(out.calls, 0);
    advance(0.2);
    EXPECT_EQ(out.calls, 1);
}

TEST_F(Inventory, LoadsStartedBeforeAReconfigurationNeverAnswer) {
    Outcome out;
    load(AdFormat::Interstitial, "ca-app-pub-3940256099942544/1033173712", out);
    // No time has passed since the load, so its answer is certainly still pending.
    configure({});
    advance(1);
    // The callback is dropped altogether, not run with an error. Code that waits for a load must
    // not count on hearing back after a reconfiguration.
    EXPECT_EQ(out.calls, 0);
}

}  // namespace
}  // namespace bw::test
