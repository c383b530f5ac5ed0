/*
 * Drives the analytics logger through a started world and judges it by what comes out: the events
 * file on disk, the captured log and the requests that reach a loopback collector. Initialisation
 * is asynchronous, so a test starts the world, pumps frames until the logger reports itself ready
 * and then logs events. The singletons and the backend are shared by the whole process, so tests
 * that loop over cases run SetUp and TearDown by hand around each one. What is written locally and
 * what is sent are checked separately, because consent affects the sending alone.
 */
#include "ServicesFixture.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/Consent.h"
#include "support/LoopbackAnalyticsServices.h"

namespace bw::test {
namespace {

using Analytics = ServicesFixture;

// An event logged before the dependency check has answered is lost, not queued: it is still absent
// from the file after initialisation succeeds.
TEST_F(Analytics, EventsBeforeTheDependencyCheckAreDroppedAndAfterItSent) {
    LogCapture log;
    start();
    auto& logger = *FirebaseAnalyticsHandler::Instance;
    logger.LogFirebaseEvent("Too early");
    EXPECT_FALSE(logger.isInitialized) << "the check answers asynchronously";
    ASSERT_TRUE(pumpUntil([&] { return logger.isInitialized; }));
    EXPECT_TRUE(FireBaseInitializer::Instance->_firebaseInitialized);
    EXPECT_EQ(FireBaseInitializer::Instance->_dependencyStatus, DependencyStatus::Available);
    logger.LogFirebaseEvent("MainMenu");
    logger.LogFirebaseEvent("Car: ", "2", "");
    // The count decides how many pairs are written, not the array lengths: with count 2 and three
    // entries, the pair c, 3 is left out. A count above the lengths, as in "Short" with 3 against
    // 1, drops the whole event instead of writing a partial one.
    logger.LogFirebaseEvent_Group("Group", 2, {"a", "b", "c"}, {"1", "2", "3"});
    logger.LogFirebaseEvent_Group("Empty", 0, {}, {});
    logger.LogFirebaseEvent_Group("Short", 3, {"a"}, {"1"});
    std::string events = eventsFile();
    EXPECT_EQ(events.find("Too early"), std::string::npos);
    EXPECT_NE(events.find(R"("name":"MainMenu","params":[])"), std::string::npos) << events;
    EXPECT_NE(events.find(R"("name":"Car: ","params":[["2",""]])"), std::string::npos) << events;
    EXPECT_NE(events.find(R"("name":"Group","params":[["a","1"],["b","2"]])"), std::string::npos)
        << events;
    EXPECT_NE(events.find(R"("name":"Empty","params":[])"), std::string::npos) << events;
    EXPECT_EQ(events.find("Short"), std::string::npos) << "arrays shorter than the count: no event";
    // The set-up's status lines, in order, with the facade's debug switch on.
    auto lines = log.lines();
    // Searches one local copy of the log, so the iterators it returns belong to the same vector
    // and can be compared to tell which line came first.
    auto at = [&](const std::string& t) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const LogLine& l) { return l.text == t; });
    };
    ASSERT_NE(at("Enabling data collection."), lines.end());
    EXPECT_LT(at("Enabling data collection."), at("Set user properties."));
}

TEST_F(Analytics, AFailedCheckLogsItsLineAndLeavesAnalyticsOff) {
    LogCapture log;
    start("remote.json", "UnavailableMissing");
    ASSERT_TRUE(
        pumpUntil([&] { return log.contains("Could not resolve all Firebase dependencies: "); }));
    EXPECT_TRUE(log.contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
    auto& logger = *FirebaseAnalyticsHandler::Instance;
    // The failure line is already in the log; the extra frames give a late initialisation the
    // chance to show before the flags are read.
    pumpFrames(5);
    EXPECT_FALSE(logger.isInitialized);
    EXPECT_FALSE(FireBaseInitializer::Instance->_firebaseInitialized);
    logger.LogFirebaseEvent("Level Complete: ", "3", "1");
    EXPECT_EQ(eventsFile().find("Level Complete"), std::string::npos);
}

TEST_F(Analytics, ASecondLoggerRemovesItselfAndEventsReachTheFirst) {
    start();
    auto first = FirebaseAnalyticsHandler::Instance;
    Object* extra = world->createObject("Another logger");
    auto* second = extra->addComponent<FirebaseAnalyticsHandler>();
    // Take the record while the component is alive: the next frame destroys the duplicate, and
    // from then on its state is read through the record instead of the raw pointer.
    auto secondRecord = second->self<FirebaseAnalyticsHandler>();
    pumpFrames(1);
    EXPECT_TRUE(secondRecord->destroyed());
    EXPECT_EQ(FirebaseAnalyticsHandler::Instance, first);
    ASSERT_TRUE(pumpUntil([&] { return first->isInitialized; }));
    first->LogFirebaseEvent("Garage");
    EXPECT_NE(eventsFile().find("Garage"), std::string::npos);
}

// The rule of the four status writers: a line only with the facade present and debugging.
TEST_F(Analytics, StatusLinesNeedTheFacadeAndItsDebugSwitch) {
    struct Case {
        const char* facade;  // "" no facade, else its DebugMode
        bool written;
    } cases[] = {{"", false}, {"false", false}, {"true", true}};
    for (const auto& c : cases) {
        // The test framework has already run SetUp once; running it again for each case clears the
        // singletons, so the facade of one case cannot be seen by the next.
        SetUp();
        start("remote.json", "available", c.facade);
        // Capturing begins after the start, which keeps the start-up lines out of the level check
        // over all captured lines below.
        LogCapture log;
        AdmobManager manager;
        manager.PrintStatus("manager line", true);
        FirebaseAnalyticsHandler::Instance->PrintStatus("logger line", true);
        FirebaseRemoteConfigHandler::PrintStatus("store line", true);
        // With facade "" the scene has no AdsController and Instance is empty, so both this call
        // and its check are guarded.
        if (AdsController::Instance) AdsController::Instance->PrintStatus("facade line", true);
        for (const char* line : {"manager line", "logger line", "store line"}) {
            EXPECT_EQ(log.countExact(line), c.written ? 1 : 0)
                << line << " with facade '" << c.facade << "'";
        }
        if (AdsController::Instance) {
            EXPECT_EQ(log.countExact("facade line"), c.written ? 1 : 0);
        }
        for (const auto& l : log.lines())
            EXPECT_EQ(l.level, LogLevel::Info) << "errorLog has no effect";
        TearDown();
    }
}

// The consent form's answer decides whether events leave the machine: with "Do not consent"
// remembered, nothing reaches the collector (the events file on the machine is still
// written); once the answer is gone, the next events are sent again.
TEST_F(Analytics, NothingIsSentWhileThePlayerHasDeclinedConsent) {
    struct Case {
        const char* answer;  // the remembered consent answer; "" none
        bool sent;
    } cases[] = {{R"({"status": "obtained", "personalised": false})", false},
                 {R"({"status": "obtained", "personalised": true})", true},
                 {"", true}};
    for (const auto& c : cases) {
        SetUp();
        // A new collector for each case, so its counts start at zero.
        LoopbackPostHog posthog;
        // Each case starts afresh: an event whose answer was still on its way when the last
        // case ended waits in that case's outbox.
        const std::string data = (assets.dir() / "data").string();
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        if (*c.answer) {
            std::ofstream(data + "/ads_consent.json") << c.answer;
        } else {
            std::filesystem::remove(data + "/ads_consent.json");
        }
        configureAdsSdk({.dataDir = data});
        // The hook must be in place before start, which applies it just before configuring the
        // backend.
        backendSetUp = [&](BackendSettings& s) {
            s.analyticsCollectorAddress = posthog.address();
            s.analyticsFormat = AnalyticsFormat::PostHog;
            s.analyticsKey = "phc_test_project_key";
        };
        start("remote.json", "available", "");
        auto& logger = *FirebaseAnalyticsHandler::Instance;
        ASSERT_TRUE(pumpUntil([&] { return logger.isInitialized; }));
        logger.LogFirebaseEvent("Level Complete: ", "3", "1");
        // The second event takes the game analytics path instead of the logger's, so the case with
        // consent expects two events at the collector and the declined case shows that both paths
        // are held back.
        backend().gameAnalytics().addAdEvent(GameAdAction::Show, GameAdType::Interstitial, "Admob",
                                             "<InterStitial>");
        EXPECT_NE(eventsFile().find("Level Complete: "), std::string::npos) << c.answer;
        if (c.sent) {
            EXPECT_TRUE(pumpUntil([&] { return posthog.eventCount() == 2; })) << c.answer;
        } else {
            // Nothing can be waited for when no request is expected, so a fixed 20 frames, at
            // least 40 ms, give a wrong send time to arrive.
            pumpFrames(20);
            EXPECT_EQ(posthog.requests, 0) << c.answer;
            EXPECT_FALSE(std::filesystem::exists(data + "/analytics_outbox.jsonl"))
                << "nothing is kept for sending either";
            // Forgetting the answer (the testers' reset) lets the next events go.
            ConsentInformation::reset();
            pumpFrames(1);
            logger.LogFirebaseEvent("After the reset");
            // A count of exactly one also shows that the two events logged while consent was
            // declined are not delivered late.
            ASSERT_TRUE(pumpUntil([&] { return posthog.eventCount() == 1; }));
            EXPECT_EQ(posthog.events()[0]["event"], "After the reset");
        }
        EXPECT_EQ(posthog.violations(), std::vector<std::string>{});
        TearDown();
        // The hook refers to this pass's collector, which is destroyed at the end of the loop
        // body, so it must not survive into a later start.
        backendSetUp = nullptr;
        // Puts default SDK settings back so that this test's temporary data folder is not carried
        // over.
        configureAdsSdk({});
    }
}

}  // namespace
}  // namespace bw::test
