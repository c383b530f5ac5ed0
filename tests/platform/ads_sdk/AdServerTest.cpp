// Live units from an ad server on loopback: served creatives, what the request carries, and
// every way the server can fail.
#include "SdkFixture.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ads_sdk/InterstitialAd.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/ads_sdk/RewardedAd.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptCommands.h"
#include "support/LoopbackAdServer.h"

namespace bw::test {
namespace {

constexpr const char* kLiveUnit = "ca-app-pub-7291853064118547/3000000001";

// The answer shared by the tests that need an ad. Its 4200000 micros are 4.2 EUR; the 3 seconds
// and the 2 tickets matter only to the rewarded test.
constexpr const char* kCreative = R"({
    "title": "Ride the 42", "body": "Every ten minutes, all night.", "color": "#1f6fb2",
    "image_url": "https://ads.example/42.png",
    "paid": {"value_micros": 4200000, "currency": "EUR", "precision": "precise"},
    "duration_seconds": 3, "reward": {"type": "tickets", "amount": 2}})";

// Points the ad SDK at a loopback server that a test tells what to answer. A test sets the answer
// first, then starts a load and pumps frames until the callback has come; ad and error hold the
// outcome of the latest load.
class LiveUnits : public SdkFixture {
  protected:
    void backendSettings(BackendSettings& b) override {
        b.http.timeoutSeconds = 1;  // keeps the slow-server case short
        b.http.connectTimeoutSeconds = 1;
    }
    void SetUp() override {
        SdkFixture::SetUp();
        // The server is a member and already exists here, so its address can be given to the SDK
        // before a test starts its first load.
        configure({.adServer = server.url()});
    }
    // Loads an interstitial of the live unit; true once it answered.
    bool loadInterstitial() {
        // Clears what an earlier load left, so that in a loop of cases an old ad or error can't be
        // taken for the new one.
        ad.reset();
        error.reset();
        int calls = 0;
        InterstitialAd::load(kLiveUnit, {}, [&](auto a, std::optional<LoadAdError> e) {
            ++calls;
            ad = a;
            error = e;
        });
        // A failed load counts as answered too; whether there is an ad is for the caller to check.
        bool answered = pumpUntil([&] { return calls > 0; });
        // Keeps going for a moment after the first answer, so that a second callback for the same
        // load would be noticed by the check below.
        advance(0.2);
        EXPECT_LE(calls, 1);
        return answered;
    }
    LoopbackAdServer server;
    std::shared_ptr<InterstitialAd> ad;
    std::optional<LoadAdError> error;
};

TEST_F(LiveUnits, AServedCreativeIsShownAsTheServerWroteIt) {
    server.answer(200, kCreative);
    ASSERT_TRUE(loadInterstitial());
    // On failure the message prints the load error, which says why there is no ad.
    ASSERT_TRUE(ad) << (error ? error->toString() : "");
    const AdCreative& c = ad->creative();
    EXPECT_EQ(c.title, "Ride the 42");
    EXPECT_FALSE(c.testAd);
    EXPECT_EQ(c.imageUrl, "https://ads.example/42.png");
    ASSERT_TRUE(c.paid);
    EXPECT_EQ(c.paid->valueMicros, 4200000);
    EXPECT_EQ(c.paid->currencyCode, "EUR");
    EXPECT_EQ(c.paid->precision, AdValue::Precision::Precise);
    EXPECT_EQ(ad->getResponseInfo()->adapterClassName, "bw.ads.AdServerAdapter");
    EXPECT_EQ(ad->getResponseInfo()->adSource, server.url());
    ad->show();
    // The full-screen ad is looked up only after some frames have run, and then by its path in the
    // scene.
    advance(0.2);
    Object* title = find("AdsSdk/FullScreen/Card/Title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->getComponent<Text>()->text, "Ride the 42");
    EXPECT_EQ(find("AdsSdk/FullScreen/Badge/Label")->getComponent<Text>()->text, "Ad");
    EXPECT_TRUE(find("AdsSdk/FullScreen/Card/Picture"));
}

TEST_F(LiveUnits, ARewardedCreativeSetsItsLengthAndReward) {
    server.answer(200, kCreative);
    std::shared_ptr<RewardedAd> rewarded;
    RewardedAd::load(kLiveUnit, {}, [&](auto a, std::optional<LoadAdError>) { rewarded = a; });
    ASSERT_TRUE(pumpUntil([&] { return rewarded != nullptr; }));
    // Comes from the creative's duration_seconds.
    EXPECT_EQ(rewarded->rewardSeconds(), 3);
    std::optional<Reward> got;
    rewarded->show([&](const Reward& r) { got = r; });
    // Just past the 3 s that the creative asks for, so the reward must have been given by now.
    advance(3.1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->type, "tickets");
    EXPECT_EQ(got->amount, 2);
}

TEST_F(LiveUnits, TheRequestCarriesTheUnitTheExtrasAndTheSettings) {
    server.answer(200, kCreative);
    RequestConfiguration rc;
    // An explicit False is sent as 0, as the tfcd and tfua checks below show.
    rc.tagForChildDirectedTreatment = TagForChildDirectedTreatment::False;
    rc.tagForUnderAgeOfConsent = TagForUnderAgeOfConsent::False;
    rc.publisherFirstPartyIdEnabled = true;
    // Set before loadAd, since the request is to carry these settings.
    MobileAds::setRequestConfiguration(rc);
    auto view = std::make_shared<BannerView>(kLiveUnit, AdSize::banner(), AdPosition::Bottom);
    bool loaded = false;
    // Subscribed before the load starts, so the event can't be missed.
    view->onLoaded.subscribe([&] { loaded = true; });
    view->loadAd({.extras = {{"collapsible", "bottom"}}});
    ASSERT_TRUE(pumpUntil([&] { return loaded; }));
    EXPECT_EQ(server.param("unit"), kLiveUnit);
    EXPECT_EQ(server.param("format"), "banner");
    // Extras travel with "x_" in front of their name, which keeps them apart from the SDK's own
    // parameters.
    EXPECT_EQ(server.param("x_collapsible"), "bottom");
    EXPECT_EQ(server.param("tfcd"), "0");
    EXPECT_EQ(server.param("tfua"), "0");
    EXPECT_EQ(server.param("pfpid"), "1");
    EXPECT_EQ(server.param("npa"), "1") << "no consent was given in this run";
    EXPECT_EQ(view->viewObject()->findChild("Title")->getComponent<Text>()->text, "Ride the 42");
}

TEST_F(LiveUnits, EveryServerFailureIsALoadErrorThatSaysWhich) {
    // One row per failure: what the server sends, the error code expected and a piece of the
    // message that tells this failure from the others. The oversized body is 10 bytes more than 1
    // MiB. A missing ad is NoFill, an answer that can't be used is InternalError, and no answer
    // within the time limit is NetworkError.
    struct Case {
        const char* what;
        int status;
        std::string body;
        int delayMs;
        int code;
        const char* says;
    } cases[] = {
        {"no fill", 204, "", 0, AdError::NoFill, "the ad server has no ad for unit"},
        {"server error", 503, "busy", 0, AdError::InternalError, "answered HTTP 503"},
        {"not found", 404, "", 0, AdError::InternalError, "answered HTTP 404"},
        {"too large", 200, std::string(1024 * 1024 + 10, ' '), 0, AdError::InternalError,
         "larger than 1 MiB"},
        {"not JSON", 200, "<html>", 0, AdError::InternalError, "does not parse: not JSON"},
        {"no title", 200, R"({"body": "x"})", 0, AdError::InternalError,
         "does not parse: title: expected a non-empty text"},
        {"bad currency", 200, R"({"title": "t", "paid": {"value_micros": 5, "currency": 42}})", 0,
         AdError::InternalError, "paid.currency: expected a three-letter currency code"},
        {"bad colour", 200, R"({"title": "t", "color": "blue"})", 0, AdError::InternalError,
         "color: expected"},
        // Hostile answers that once ended the program on the main thread.
        {"amount out of range", 200, R"({"title":"x","reward":{"type":"coins","amount":1e400}})", 0,
         AdError::InternalError, "number overflow parsing '1e400'"},
        {"deep nesting", 200,
         R"({"title":"x","body":)" + std::string(100000, '[') + std::string(100000, ']') + "}", 0,
         AdError::InternalError, "nesting deeper than 64 levels"},
        {"negative reward", 200, R"({"title":"x","reward":{"type":"coins","amount":-5}})", 0,
         AdError::InternalError, "reward.amount: expected a number from 0 to 1000000000"},
        {"slow", 200, kCreative, 1600, AdError::NetworkError, "did not answer within 1 s"},
    };
    for (const auto& c : cases) {
        server.answer(c.status, c.body);
        // Only the slow case has a delay: 1600 ms against the time-out of 1 s set in the fixture.
        server.delayMs = c.delayMs;
        // Even a bad answer must end in a callback; a load that stays silent would stop the test
        // here.
        ASSERT_TRUE(loadInterstitial()) << c.what;
        EXPECT_FALSE(ad) << c.what;
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code, c.code) << c.what << ": " << error->message;
        EXPECT_NE(error->message.find(c.says), std::string::npos)
            << c.what << ": " << error->message;
        EXPECT_NE(error->message.find(kLiveUnit), std::string::npos) << "names the unit";
    }
    server.delayMs = 0;
}

TEST_F(LiveUnits, AServerThatIsDownIsReportedAsUnreachable) {
    // Replaces the fixture's server with a port where no ad server is expected to listen.
    configure({.adServer = "http://127.0.0.1:1"});
    ASSERT_TRUE(loadInterstitial());
    ASSERT_TRUE(error);
    // The connection itself failed, so this is a NetworkError and not the InternalError of an
    // unusable answer.
    EXPECT_EQ(error->code, AdError::NetworkError);
    EXPECT_NE(error->message.find("the ad server http://127.0.0.1:1 is unreachable"),
              std::string::npos)
        << error->message;
}

TEST_F(LiveUnits, WithTheNetworkSwitchedOffLoadsFailAtOnce) {
    server.answer(200, kCreative);
    backend().http().setNetworkAvailable(false);
    ASSERT_TRUE(loadInterstitial());
    // Switched back on before the results are checked, so a failed check below doesn't leave the
    // network off.
    backend().http().setNetworkAvailable(true);
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("the network is unreachable"), std::string::npos);
    // The load was refused before anything was sent: the server is up and ready to answer, yet saw
    // no request.
    EXPECT_EQ(server.requests.load(), 0);
}

TEST_F(LiveUnits, ScriptsCanWaitInWallClockTimeForTheServersAnswers) {
    // The command can be looked up by its name only once it is registered.
    registerAdsSdkScriptCommands();
    const ScriptCommand* wait = findScriptCommand("wait-ad-server");
    ASSERT_TRUE(wait);
    server.answer(200, kCreative);
    // Chosen to lie between the two waits: longer than the impatient 0.05 s, shorter than the
    // patient 5 s, and also within the 1 s time-out of the request.
    server.delayMs = 300;
    std::shared_ptr<InterstitialAd> loaded;
    InterstitialAd::load(kLiveUnit, {}, [&](auto a, std::optional<LoadAdError>) { loaded = a; });
    EXPECT_EQ(adServerRequestsInFlight(), 1);
    // start() gives either an error, for arguments it can't use, or a step that is then called
    // once per frame until it stops reporting Running. The check below therefore looks at the
    // result and at the step inside it.
    auto startedImpatient = wait->start(*world, {"0.05"});
    ASSERT_TRUE(startedImpatient && *startedImpatient) << startedImpatient.error();
    ScriptStep impatient = *startedImpatient;
    StepResult r = StepResult::running();
    // The frames run as fast as they can, so the 0.05 s must be measured on the wall clock;
    // counted in frames, the wait would end at a different moment.
    while (r.state == StepResult::State::Running) {
        world->frame(kFixedStep);
        r = impatient();
    }
    // Running out of time fails the step, and its message says how many requests are still open.
    EXPECT_EQ(r.state, StepResult::State::Failed);
    EXPECT_NE(r.message.find("1 ad requests still wait for the ad server"), std::string::npos);
    // The first wait gave up but did not cancel the load, so this one waits for the same request.
    auto startedPatient = wait->start(*world, {"5"});
    ASSERT_TRUE(startedPatient && *startedPatient) << startedPatient.error();
    ScriptStep patient = *startedPatient;
    do {
        world->frame(kFixedStep);
        r = patient();
    } while (r.state == StepResult::State::Running);
    EXPECT_EQ(r.state, StepResult::State::Done);
    EXPECT_EQ(adServerRequestsInFlight(), 0);
    EXPECT_TRUE(loaded) << "the answer was delivered before the wait ended";
    LogCapture log;
    // With a second argument the command waits for a log line containing that text. No request is
    // open any more, yet the step must keep running until the line appears.
    auto startedForLine = wait->start(*world, {"5", "remote ids are in"});
    ASSERT_TRUE(startedForLine && *startedForLine) << startedForLine.error();
    ScriptStep forLine = *startedForLine;
    world->frame(kFixedStep);
    EXPECT_EQ(forLine().state, StepResult::State::Running) << "no such line yet";
    // The awaited text is only a part of this line, which is enough for a match.
    logInfo("the remote ids are in");
    world->frame(kFixedStep);
    EXPECT_EQ(forLine().state, StepResult::State::Done);
    // A time-out that is not a number is refused by start() itself, so no step is ever run for it.
    auto refused = wait->start(*world, {"soon"});
    EXPECT_NE(refused.error().find("expected a time-out in seconds"), std::string::npos);
    server.delayMs = 0;
}

}  // namespace
}  // namespace bw::test
