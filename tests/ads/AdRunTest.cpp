// The real program on the trial scene: a banner, a reward, a rewarded ad closed early and the
// analytics they leave; and live units from remote configuration and a loopback ad server.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/RunBusway.h"
#include "support/LoopbackAdServer.h"

namespace bw::test {
namespace {

// A file that cannot be opened reads as an empty string, so the searches below fail on it instead
// of stopping the test.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each search starts one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string script(const char* name) {
    return std::string(BUSWAY_SOURCE_DIR) + "/tests/ads/scripts/" + name;
}

// Runs the program once in an empty data directory, then checks it from outside: exit code, log
// text and the files it wrote. Two rewarded ads are closed and one of them pays, which is why the
// log holds two closings but a single reward.
TEST(AdRun, TheTrialSceneShowsABannerPaysARewardAndReportsTheEvents) {
    TempDir data;
    std::string config = data.file("settings.toml", "[ads]\ndebug_mode = true\n");
    auto r =
        runBusway("--headless --scene ad-trial --data-dir " + quoteArg(data.str()) + " --config " +
                  quoteArg(config) + " --script " + quoteArg(script("ad_trial.txt")));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The newline is part of the search, so a longer message that begins with the same word is not
    // counted.
    EXPECT_EQ(countOf(r.output, "[info] REWARDED\n"), 1) << "the ad closed early paid nothing\n"
                                                         << r.output;
    EXPECT_EQ(countOf(r.output, "Rewarded ad full screen content closed."), 2);
    std::string events = readFile(data.str() + "/analytics.jsonl");
    // Each line is a piece of a JSON record compared as plain text, so the order of fields and
    // parameters matters as much as their values. Every count is 2, one for each ad:
    // reward_received goes out on each close, even for the ad that paid nothing, so it cannot
    // stand for rewards paid.
    struct Event {
        const char* what;
        std::string line;
        int count;
    } expected[] = {
        {"ad shown",
         R"("service":"gameanalytics","name":"ad","params":[["action","show"],["ad_type","rewarded_video"],["ad_network","Admob"],["placement","<RewardedAd>"]])",
         2},
        {"reward received, on every close",
         R"("service":"gameanalytics","name":"ad","params":[["action","reward_received"],["ad_type","rewarded_video"],["ad_network","Admob"],["placement","<RewardedAd>"]])",
         2},
        {"business event of the paid value",
         R"("service":"gameanalytics","name":"business","params":[["currency","USD"],["amount","21000"],["item_type","Rewarded"],["item_id","ca-app-pub-3940256099942544/5224354917"],["cart_type",""]])",
         2},
        {"backend event of the paid value",
         R"("service":"firebase","name":"adValue.CurrencyCode = USD","params":[[", adValue.Value = 21000",", Formate = Rewarded video, Rewarded Ad Id = ca-app-pub-3940256099942544/5224354917"]])",
         2},
    };
    for (const auto& e : expected)
        EXPECT_EQ(countOf(events, e.line), e.count) << e.what << "\n" << events;
    EXPECT_NE(readFile(data.str() + "/ads_consent.json").find("obtained"), std::string::npos)
        << "the consent answer is remembered for the next launch";
}

// The scene holds its own live ids, and the remote configuration replaces those of slot 0. The
// server records which units were asked for, which shows the ids that were really used.
TEST(AdRun, LiveUnitsComeFromRemoteConfigurationAndTheAdServer) {
    // The paid block is what the last check looks for in the analytics.
    LoopbackAdServer server(
        R"({"title": "Busway Express", "body": "Across town in twelve minutes.",
            "color": "#c0392b", "paid": {"value_micros": 52000, "currency": "EUR"}})");
    TempDir data;
    // A key is made of the format, the platform and the slot number, so these two replace the
    // first banner and the first interstitial.
    std::string remote = data.file("remote.json", R"({
        "Admob_Banner_ANDROID_0": "ca-app-pub-1111111111111111/remote-banner-0",
        "Admob_Interstitial_ANDROID_0": "ca-app-pub-1111111111111111/remote-interstitial-0"})");
    std::string config =
        data.file("settings.toml", "[backend]\nremote_config = \"" + remote +
                                       "\"\n[ads]\nserver = \"" + server.url() +
                                       "\"\ntest_mode = false\nuse_remote_config = true\n"
                                       "debug_mode = true\nconsent = \"not-required\"\n");
    auto r =
        runBusway("--headless --scene ad-trial --data-dir " + quoteArg(data.str()) + " --config " +
                  quoteArg(config) + " --script " + quoteArg(script("live_units.txt")));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto units = server.units();
    auto asked = [&](const std::string& unit) {
        return std::find(units.begin(), units.end(), unit) != units.end();
    };
    EXPECT_TRUE(asked("ca-app-pub-1111111111111111/remote-banner-0"));
    EXPECT_TRUE(asked("ca-app-pub-1111111111111111/remote-interstitial-0"));
    // The server's list covers the whole run, so these two also fail if an ad is requested before
    // the remote values are applied.
    EXPECT_FALSE(asked("ca-app-pub-7291853064118547/6135920471")) << "the scene's banner id";
    EXPECT_FALSE(asked("ca-app-pub-7291853064118547/5570512461")) << "the scene's interstitial";
    EXPECT_GE(server.requestsFor("interstitial"), 1);
    std::string events = readFile(data.str() + "/analytics.jsonl");
    // The amount is the server's value_micros unchanged: 52000 is reported as "52000", with the
    // server's currency.
    EXPECT_NE(
        events.find(
            R"(["currency","EUR"],["amount","52000"],["item_type","InterStitial ad id"],["item_id","ca-app-pub-1111111111111111/remote-interstitial-0"])"),
        std::string::npos)
        << events;
}

}  // namespace
}  // namespace bw::test
