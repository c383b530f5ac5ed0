// Each list format's own lines and order, through the one routine the three share: a wrong
// row of the table (a line of one format given to another, a reload on the wrong side of the
// close) shows here.
#include "AdsFixture.h"

namespace bw::test {
namespace {

using FormatLines = AdsFixture;

// Index of the first line equal to text, or -1.
int indexOf(const std::vector<LogLine>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text == text) return int(i);
    }
    return -1;
}

TEST_F(FormatLines, EachFormatOpensClosesOrFailsWithItsLinesAndReloadsOnItsSideOfTheClose) {
    struct Case {
        const char* what;
        ListFormat format;
        std::function<void(AdmobManager&)> show;
        const char* opened;  // null: the format writes no line on opening
        const char* closed;
        const char* failedToOpen;
        bool reloadedBeforeTheClose;  // the slot is already empty when FullScreenAd_Closed runs
    } cases[] = {
        {"interstitial", ListFormat::Interstitial, [](AdmobManager& a) { a.ShowInterstitialAd(0); },
         nullptr, "Interstitial ad 0 full screen content closed. ",
         "Interstitial ad 0 failed to open full screen content with error : Code 15 ", true},
        {"rewarded", ListFormat::Rewarded, [](AdmobManager& a) { a.ShowRewardedAd(0, {}, {}); },
         "Rewarded ad full screen content opened.", "Rewarded ad full screen content closed.",
         "Rewarded ad failed to open full screen content with error : Code 15 ", false},
        {"rewarded interstitial", ListFormat::RewardedInterstitial,
         [](AdmobManager& a) { a.ShowRewardedInterstitalAd(0, {}, {}); },
         "Rewarded interstitial ad full screen content opened.",
         "Rewarded interstitial ad full screen content closed.",
         "Rewarded interstitial ad failed to open full screen content with error : Code 15 ",
         false},
    };
    // Three formats by two viewers make six runs. The viewer picks the outcome: "watch" lets the
    // ad open and close, "fail" makes the opening fail with code 15.
    for (const auto& c : cases) {
        for (const char* viewer : {"watch", "fail"}) {
            SCOPED_TRACE(std::string(c.what) + ", viewer " + viewer);
            bool watched = std::string(viewer) == "watch";
            // Set up by hand for each run, as GoogleTest does it once per test; the viewer is
            // chosen before start().
            SetUp();
            sdk.viewer = viewer;
            start();
            ASSERT_TRUE(firstLoadsDone());
            int closes = 0;
            bool heldAtClose = false;
            // holdsAd has to be sampled inside the event: by the time advance returns, the slot
            // may have loaded its next ad and would look held either way.
            m().FullScreenAd_Closed.subscribe([&] {
                ++closes;
                heldAtClose = m().holdsAd(c.format, 0);
            });
            // Started after the first loads, so the lines below come from this one show.
            LogCapture log;
            c.show(m());
            advance(7);
            auto lines = log.lines();
            // The closed event runs once for a failed opening too, so code waiting on it is
            // released in both outcomes.
            EXPECT_EQ(closes, 1);
            // An interstitial has let go of its ad before the event, so heldAtClose is false; both
            // rewarded formats still hold theirs, so it is true.
            EXPECT_EQ(heldAtClose, !c.reloadedBeforeTheClose);
            EXPECT_FALSE(m().AnyFullScreenAdShowing());
            if (watched) {
                int closedAt = indexOf(lines, c.closed);
                EXPECT_NE(closedAt, -1);
                EXPECT_EQ(log.countExact(c.closed), 1);
                if (c.opened) {
                    EXPECT_LT(indexOf(lines, c.opened), closedAt);
                }
                EXPECT_FALSE(log.contains("failed to open"));
            } else {
                EXPECT_EQ(log.count(c.failedToOpen), 1);
                // The event fires on failure as well, but the closed line belongs to an ad that
                // did open.
                EXPECT_FALSE(log.contains("full screen content closed"));
                if (c.opened) {
                    EXPECT_FALSE(log.contains(c.opened));
                }
            }
            // Whichever side of the close the reload starts on, and whether or not the ad opened,
            // slot 0 must end up showable again.
            EXPECT_TRUE(pumpUntil([&] { return m().canShowAd(c.format, 0); }))
                << "the slot loads again";
            TearDown();
        }
    }
}

TEST_F(FormatLines, LoadFailuresAndSlotsBeyondTheUnitsWriteEachFormatsOwnLine) {
    facade["TestMode"] = false;  // live units and no ad server: every load fails with no fill
    start();
    LogCapture failures;
    // Waiting for the rewarded interstitial's failure is enough for the three counts: by then the
    // other two formats are expected to have written theirs, once each.
    ASSERT_TRUE(pumpUntil([&] { return failures.contains("RewardedInterstital ad failed"); }));
    EXPECT_EQ(failures.count("Interstitial ad 0 failed to load an ad with error : Code 3 "), 1);
    EXPECT_EQ(failures.count("Rewarded ad failed to load an ad with error : Code 3 "), 1);
    EXPECT_EQ(failures.count("RewardedInterstital ad failed to load with error: No fill"), 1)
        << "the rewarded interstitial writes the error's message alone";

    struct Case {
        const char* what;
        std::function<void(AdmobManager&, AdCallback)> call;
        const char* line;  // null: no line at all
        LogLevel level;
        int failures;  // runs of the failure callback
    } cases[] = {
        {"interstitial load",
         [](AdmobManager& a, AdCallback) { a.RequestAndLoadInterstitialAd(5); },
         "_interstitialAd 5 is Out of bound", LogLevel::Info, 0},
        {"rewarded load", [](AdmobManager& a, AdCallback) { a.RequestAndLoadRewardedAd(5); },
         "Rewarded Ad 5 is Out of bound", LogLevel::Info, 0},
        {"rewarded interstitial load",
         [](AdmobManager& a, AdCallback) { a.RequestAndLoadRewarded_InterstitalAd(5); }, nullptr,
         LogLevel::Info, 0},
        {"interstitial show", [](AdmobManager& a, AdCallback) { a.ShowInterstitialAd(5); },
         "Interstitial Ad 5 is Out of bound", LogLevel::Info, 0},
        {"rewarded show", [](AdmobManager& a, AdCallback f) { a.ShowRewardedAd(5, {}, f); },
         nullptr, LogLevel::Info, 1},
        {"interstitial not ready", [](AdmobManager& a, AdCallback) { a.ShowInterstitialAd(0); },
         "Interstitial ad 0 is not ready yet.", LogLevel::Info, 0},
        {"interstitial destroy", [](AdmobManager& a, AdCallback) { a.DestroyInterstitialAd(5); },
         nullptr, LogLevel::Info, 0},
        {"rewarded destroy", [](AdmobManager& a, AdCallback) { a.DestroyRewardedlAd(5); },
         "DestroyRewardedlAd: rewarded slot 5 does not exist", LogLevel::Error, 0},
        {"rewarded interstitial destroy",
         [](AdmobManager& a, AdCallback) { a.DestroyRewarded_InterstitalAd(5); },
         "DestroyRewarded_InterstitalAd: rewarded-interstitial slot 5 does not exist",
         LogLevel::Error, 0},
    };
    // Slot 5 lies beyond the configured units. The "not ready" row uses slot 0 instead, which
    // exists but is empty because its load has just failed. The rewarded show row is the one that
    // passes the failure callback on, hence its single expected run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int failed = 0;
        LogCapture log;
        c.call(m(), [&] { ++failed; });
        // No time is advanced after the call, so the line and the callback must come from within
        // the call itself.
        auto lines = log.lines();
        EXPECT_EQ(failed, c.failures);
        if (!c.line) {
            // The message may read lines.front() because GoogleTest evaluates it only when the
            // expectation fails, that is, when lines is not empty.
            EXPECT_TRUE(lines.empty()) << lines.front().text;
            continue;
        }
        // ASSERT and not EXPECT, since lines[0] is read next. The expected level is Info for the
        // loads and shows, Error for the two rewarded destroys.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.line);
        EXPECT_EQ(lines[0].level, c.level);
    }
}

}  // namespace
}  // namespace bw::test
