// The collector upload speaking PostHog's batch capture API and the GA4 Measurement Protocol
// to loopback services that check every request as the real ones would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "BackendTestSupport.h"
#include "platform/backend/AnalyticsUploader.h"
#include "platform/backend/Backend.h"
#include "platform/backend/InstallId.h"
#include "platform/backend/MeasurementProtocolBatch.h"
#include "platform/backend/PostHogBatch.h"
#include "platform/core/Log.h"
#include "support/LoopbackAnalyticsServices.h"

namespace bw {
namespace {

using Json = nlohmann::json;

// Runs the analytics uploader, and the helpers that shape its requests, against loopback
// collectors that record what arrives and list what breaks their rules. A test builds stored lines
// with line(), hands them to enqueue() and pumps until the delivered or dropped count is reached,
// then reads the collector's events, batch sizes and log lines. The options, the fake clock and
// the HTTP client outlive one uploader, so a second make() over the same outbox path plays the
// next launch. The plain tests check names, cuts, URLs, time stamps and install ids by themselves,
// and the last group goes through the whole backend, built from settings and shut down again.
constexpr const char* kInstall = "5f0c2a8e-3b7d-4c1e-9a6f-2d4b8e1c7a90";

// Goes through formatAnalyticsLine, so enqueue() gets text in the same form as the lines an outbox
// file holds. Every record also carries a user property, which lets the exact comparison of
// PostHog's properties show that none slips into the request. The time is in seconds, with
// fractions.
std::string line(const std::string& name, AnalyticsParams params, double time,
                 const std::string& session = "1700000000-0badcafe") {
    AnalyticsRecord record;
    record.time = time;
    record.session = session;
    record.service = "firebase";
    record.name = name;
    record.params = std::move(params);
    record.userProperties =
        std::make_shared<AnalyticsParams>(AnalyticsParams{{"sign_up_method", "Google"}});
    return formatAnalyticsLine(record);
}

// Holds one uploader at a time together with what it is built on. Tests change options before
// calling make(), and the changes stay for each later make() in the same test.
class AnalyticsServicesTest : public ::testing::Test {
  protected:
    // The uploader was built on *http, so it has to go before the client does. The main thread's
    // queue is drained last, when neither of them is left to post to it.
    void TearDown() override {
        uploader.reset();
        http.reset();
        mainThreadQueue().drain();
    }

    // Fills in the clock and a fixed install id but leaves batch size, outbox path and back-off as
    // the test set them. The new uploader is constructed before the assignment destroys the old
    // one, so a test that reopens the same outbox calls uploader.reset() first; otherwise two
    // uploaders would hold one file for a moment. The returned reference dies with the next
    // reset() or make().
    AnalyticsUploader& make(AnalyticsFormat format, const std::string& address,
                            const std::string& key) {
        options.format = format;
        options.collectorAddress = address;
        options.key = key;
        options.installId = kInstall;
        options.clock = clock.clock();
        uploader = std::make_unique<AnalyticsUploader>(options, *http);
        return *uploader;
    }

    test::TempDir dir;
    // Stands still until a test advances it, which is why time stamps can be compared for
    // equality. Retry waits do not run on it: an event held back for 1 s is delivered below though
    // nobody moves this clock.
    test::FakeClock clock;
    // Retries start after 20 ms and back off to 100 ms at most, so several of them fit into one
    // pumpUntil() call.
    AnalyticsUploadOptions options = [] {
        AnalyticsUploadOptions o;
        o.initialBackoffSeconds = 0.02;
        o.maxBackoffSeconds = 0.1;
        return o;
    }();
    // Declared before the uploader, so that members destroyed in reverse order also take the
    // uploader away first.
    std::unique_ptr<HttpClient> http = std::make_unique<HttpClient>();
    std::unique_ptr<AnalyticsUploader> uploader;
};

TEST_F(AnalyticsServicesTest, PostHogGetsBatchesOfEventsInItsCaptureFormat) {
    test::LoopbackPostHog posthog("phc_project", 10);
    options.batchSize = 10;
    // Queued while offline, so that they go in full batches once the network is back.
    http->setNetworkAvailable(false);
    AnalyticsUploader& up = make(AnalyticsFormat::PostHog, posthog.address(), "phc_project");
    const double t0 = clock.now();
    up.enqueue(line("Level Complete: ", {{"3", "1"}, {"3", "2"}}, t0));
    // Starts at 1 because the event above is number 0: that makes 25 in all, sent as 10, 10 and 5.
    // Event i carries t0 + i, so events[7] must show t0 + 7. That lies ahead of the clock, and the
    // PostHog format passes it on as it is.
    for (int i = 1; i < 25; ++i)
        up.enqueue(line("MainMenu", {}, t0 + i));
    http->setNetworkAvailable(true);
    ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 25; }));
    EXPECT_EQ(posthog.violations(), std::vector<std::string>{});
    EXPECT_EQ(posthog.batchSizes(), (std::vector<std::size_t>{10, 10, 5}));
    EXPECT_EQ(posthog.targets().front(), "/batch/");

    const auto events = posthog.events();
    ASSERT_EQ(events.size(), 25u);
    const Json& first = events.front();
    EXPECT_EQ(first["event"], "Level Complete: ") << "PostHog takes any name: sent unchanged";
    EXPECT_EQ(first["distinct_id"], kInstall);
    EXPECT_EQ(first["timestamp"], isoTimestamp(t0));
    EXPECT_EQ(first["properties"], (Json{{"3", "1"}, {"$session_id", "1700000000-0badcafe"}}))
        << "the first of two parameters of one name is sent; user properties are not";
    EXPECT_EQ(events[7]["event"], "MainMenu");
    EXPECT_EQ(events[7]["timestamp"], isoTimestamp(t0 + 7));
    const Json body = Json::parse(posthog.bodies().front());
    EXPECT_EQ(body["api_key"], "phc_project");
    std::set<std::string> ids;
    for (const Json& e : events)
        ids.insert(e["uuid"].get<std::string>());
    EXPECT_EQ(ids.size(), events.size()) << "every event has an id of its own";
}

// PostHog drops an event whose uuid it has seen: a batch sent again after a lost answer must
// carry the ids it had the first time.
TEST(PostHogBatch, AnEventSentAgainCarriesTheSameId) {
    AnalyticsRecord a;
    a.time = 1700000000.25;
    a.session = "s";
    a.name = "Level Complete: ";
    a.params = {{"level", "3"}};
    AnalyticsRecord later = a;
    // One millisecond has to be enough for another id. If the time went in more coarsely, two
    // quick events with the same name and parameters would share an id and the second would be
    // lost as a repeat.
    later.time += 0.001;
    AnalyticsRecord other = a;
    other.params = {{"level", "4"}};
    const std::string id = postHogEventUuid("install", a);
    EXPECT_EQ(postHogEventUuid("install", a), id);
    for (const std::string& differs :
         {postHogEventUuid("install", later), postHogEventUuid("install", other),
          postHogEventUuid("another install", a)})
        EXPECT_NE(differs, id);
    // The batch body must use this same id. As it depends only on the record and the install id, a
    // body built anew for a retry repeats it without the id being stored anywhere.
    EXPECT_EQ(Json::parse(postHogBatchBody({a}, "k", "install"))["batch"][0]["uuid"], id);
}

// PostHog's own answer to a wrong key is a 401 with a JSON error: the events wait (the key
// may be fixed for the next launch), the log says what PostHog said, and never the key.
TEST_F(AnalyticsServicesTest, AProjectKeyPostHogRefusesKeepsTheEventsForTheNextLaunch) {
    test::LoopbackPostHog posthog("phc_right");
    options.outboxPath = dir.file("analytics_outbox.jsonl");
    LogCapture log;
    {
        AnalyticsUploader& up = make(AnalyticsFormat::PostHog, posthog.address(), "phc_wrong");
        up.enqueue(line("HOME", {}, clock.now()));
        up.enqueue(line("Pause", {}, clock.now()));
        // Waiting for a third request shows that a refused key leads to retries, not to a drop. It
        // also gives the check for a single error line some meaning, since by then there were at
        // least three refusals.
        ASSERT_TRUE(test::pumpUntil([&] { return posthog.requests >= 3; }));
        EXPECT_EQ(up.delivered(), 0u);
        EXPECT_EQ(up.queued(), 2u);
    }
    // Ends the first launch: the log is complete and the outbox is free for the next uploader. The
    // reference named up is confined to the block above because it would dangle from here on.
    uploader.reset();
    EXPECT_EQ(log.count("refused the project key (HTTP 401 (authentication_error "
                        "invalid_api_key: Project API key invalid."),
              1)
        << "one error line per outage";
    for (const auto& l : log.lines())
        EXPECT_EQ(l.text.find("phc_wrong"), std::string::npos) << l.text;
    EXPECT_EQ(posthog.eventCount(), 0u);

    // Nothing is enqueued in this launch, so the two events that arrive can only have come from
    // the outbox file, and they come in the order they were logged.
    AnalyticsUploader& next = make(AnalyticsFormat::PostHog, posthog.address(), "phc_right");
    ASSERT_TRUE(test::pumpUntil([&] { return next.delivered() == 2; }));
    EXPECT_EQ(posthog.events()[0]["event"], "HOME");
    EXPECT_EQ(posthog.events()[1]["event"], "Pause");
    EXPECT_EQ(posthog.violations(), std::vector<std::string>{});
}

TEST_F(AnalyticsServicesTest, AMissingProjectKeyIsReportedAsPostHogAnswersIt) {
    test::LoopbackPostHog posthog;
    LogCapture log;
    AnalyticsUploader& up = make(AnalyticsFormat::PostHog, posthog.address(), "");
    up.enqueue(line("HOME", {}, clock.now()));
    ASSERT_TRUE(test::pumpUntil([&] { return log.contains("missing_api_key"); }));
    // The event is kept waiting, just as with a wrong key; only a refusal for good removes events.
    EXPECT_EQ(up.queued(), 1u);
}

// A batch PostHog refuses for good (400) would block every later event if it were sent
// again and again: it is dropped with one error line and the next events go through.
TEST_F(AnalyticsServicesTest, ABatchPostHogRefusesForGoodIsDroppedAndTheRestGoThrough) {
    test::LoopbackPostHog posthog("phc_project", 2);
    posthog.refuseNext = 1;
    options.batchSize = 2;
    options.outboxPath = dir.file("analytics_outbox.jsonl");
    // Being offline while the four events are queued fixes the batches as a, b and c, d. With the
    // network up, "a" could leave alone, and the refused batch would not hold the two events the
    // log line is checked for.
    http->setNetworkAvailable(false);
    LogCapture log;
    AnalyticsUploader& up = make(AnalyticsFormat::PostHog, posthog.address(), "phc_project");
    for (const char* name : {"a", "b", "c", "d"})
        up.enqueue(line(name, {}, clock.now()));
    http->setNetworkAvailable(true);
    ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 2; }));
    EXPECT_EQ(up.dropped(), 2u);
    EXPECT_EQ(posthog.events()[0]["event"], "c");
    EXPECT_EQ(log.count("refused 2 events for good (HTTP 400 (validation_error invalid_payload: "
                        "Malformed request data: refused by the test)); they are dropped"),
              1);
    // Pumped for, not checked at once, because the file may disappear a little after the delivered
    // count goes up.
    ASSERT_TRUE(test::pumpUntil([&] { return !std::filesystem::exists(options.outboxPath); }))
        << "dropped events leave the outbox too";
}

TEST_F(AnalyticsServicesTest, PostHogUnavailableMeansRetryWithNothingLost) {
    test::LoopbackPostHog posthog;
    posthog.failNext = 2;
    AnalyticsUploader& up =
        make(AnalyticsFormat::PostHog, posthog.address(), "phc_test_project_key");
    up.enqueue(line("HOME", {}, clock.now()));
    ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 1; }));
    // Two failed attempts and the one that succeeded; a fourth request would mean the event was
    // sent again after its delivery.
    EXPECT_EQ(posthog.requests, 3);
}

// A collector that answers 429 says when to come back; coming back sooner (the back-off here
// is 20 ms) earns only another refusal. A wait beyond any use is held to a day.
TEST_F(AnalyticsServicesTest, ATooManyRequestsAnswerIsRetriedOnlyAfterItsRetryAfter) {
    test::LoopbackPostHog posthog;
    test::LoopbackMeasurementProtocol measurement([this] { return clock.now(); });
    // The reference to the common base class lets one loop drive both services. The two long waits
    // test the parsing as well: the first is the largest signed 64-bit number and the second does
    // not fit into 64 bits, yet both must come out as 86400 s. deliveredSoon is false for these,
    // since no test can wait a day.
    struct Case {
        AnalyticsFormat format;
        test::LoopbackAnalyticsService& collector;
        std::string address;
        const char* retryAfter;
        const char* logged;
        bool deliveredSoon;
    } cases[] = {
        {AnalyticsFormat::PostHog, posthog, posthog.address(), "1", "after the 1 s", true},
        {AnalyticsFormat::MeasurementProtocol, measurement, measurement.address(), "1",
         "after the 1 s", true},
        {AnalyticsFormat::PostHog, posthog, posthog.address(), "9223372036854775807",
         "after the 86400 s", false},
        {AnalyticsFormat::MeasurementProtocol, measurement, measurement.address(),
         "99999999999999999999999", "after the 86400 s", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(analyticsFormatName(c.format)) + " Retry-After " + c.retryAfter);
        // Must come before the counters are set back. The uploader of the previous case may still
        // hold an event, and a late request from it would be counted for this case or use up its
        // one throttled answer.
        uploader.reset();
        c.collector.requests = 0;
        c.collector.throttleNext = 1;
        c.collector.retryAfter = c.retryAfter;
        LogCapture log;
        AnalyticsUploader& up = make(c.format, c.address, "phc_test_project_key");
        up.enqueue(line("HOME", {}, clock.now()));
        ASSERT_TRUE(test::pumpUntil([&] { return c.collector.requests == 1; }));
        // Well past the longest back-off of 100 ms but short of the 1 s asked for, so a retry that
        // followed the back-off alone would show up as a second request.
        test::pumpFor(0.6);
        EXPECT_EQ(c.collector.requests, 1) << "retried before its Retry-After";
        EXPECT_EQ(log.count(c.logged), 1);
        if (c.deliveredSoon) {
            ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 1; }));
            // The throttled request and its one retry.
            EXPECT_EQ(c.collector.requests, 2);
        } else {
            EXPECT_EQ(up.delivered(), 0u);
        }
    }
}

// A line from a clock gone wrong is sent as happening now: no timestamp past the batch, and
// none that overflows the microseconds' integer.
TEST_F(AnalyticsServicesTest, AnEventFromTheFarFutureIsSentAsHappeningNow) {
    test::LoopbackMeasurementProtocol collector([this] { return clock.now(); });
    AnalyticsUploader& up = make(AnalyticsFormat::MeasurementProtocol, collector.address(), "k");
    Json far = Json::parse(line("MainMenu", {}, clock.now()));
    // Written into the finished line, as an outbox file could hold it. In microseconds 1e300 s is
    // 1e306, far beyond a 64-bit integer, so the time has to be limited before it is converted.
    // The second event, one hour ahead, would fit the integer and must still be brought back to
    // now.
    far["time"] = 1e300;
    up.enqueue(far.dump());
    up.enqueue(line("Level Complete: ", {}, clock.now() + 3600.0));
    ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 2; }));
    const auto events = collector.events();
    ASSERT_EQ(events.size(), 2u);
    // The same rounding down to whole microseconds as in the expected request. Exact equality
    // works because the clock has not moved since the events were sent.
    const auto now = static_cast<std::int64_t>(std::floor(clock.now() * 1e6));
    EXPECT_EQ(events[0]["timestamp_micros"], now);
    EXPECT_EQ(events[1]["timestamp_micros"], now);
    EXPECT_EQ(collector.violations(), std::vector<std::string>{});
}

TEST_F(AnalyticsServicesTest, TheMeasurementProtocolGetsValidRequestsOfAtMost25Events) {
    test::LoopbackMeasurementProtocol collector([this] { return clock.now(); });
    // Deliberately above what one request may hold: the 60 events must go as 25, 25 and 10 and not
    // as one batch of 60.
    options.batchSize = 100;
    http->setNetworkAvailable(false);
    // The key contains '/' and '+' because a plain '+' in a query may be read as a space. The
    // target checked below shows that the collector got the key unchanged.
    AnalyticsUploader& up =
        make(AnalyticsFormat::MeasurementProtocol, collector.address(), "s3cret/+key");
    const double t0 = clock.now();
    AnalyticsParams many;
    for (int i = 0; i < 30; ++i)
        many.emplace_back("param " + std::to_string(i), "v");
    up.enqueue(line("Level Complete: ", {{"3", "1"}}, t0));
    // Both parameter names turn into adValue_Value_120000 once the punctuation is replaced. The
    // first keeps that name, with its 150 characters cut to 100, and the second gets "_2" so that
    // neither overwrites the other in the JSON object.
    up.enqueue(line("adValue.CurrencyCode = USD",
                    {{", adValue.Value = 120000", std::string(150, 'x')},
                     {"adValue Value 120000", "second of the same name"}},
                    t0));
    up.enqueue(line("error", many, t0));
    up.enqueue(
        line("Ad Action = Show", {{"Ad Type", "\xc3\xa9t\xc3\xa9" + std::string(200, 'e')}}, t0));
    // Starts at 4 after the four special events above, which brings the total to 60.
    for (int i = 4; i < 60; ++i)
        up.enqueue(line("MainMenu", {}, t0 + i));
    http->setNetworkAvailable(true);
    ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 60; }));
    EXPECT_EQ(collector.violations(), std::vector<std::string>{});
    EXPECT_EQ(collector.batchSizes(), (std::vector<std::size_t>{25, 25, 10}));
    EXPECT_EQ(collector.targets().front(),
              "/mp/collect?api_secret=s3cret/+key&measurement_id=G-TEST12345");
    EXPECT_NE(collector.bodies().front().find(R"("client_id":")" + std::string(kInstall)),
              std::string::npos);

    const auto events = collector.events();
    ASSERT_EQ(events.size(), 60u);
    EXPECT_EQ(events[0]["name"], "Level_Complete");
    EXPECT_EQ(events[0]["params"], (Json{{"session_id", "1700000000-0badcafe"}, {"x_3", "1"}}));
    EXPECT_EQ(events[0]["timestamp_micros"], static_cast<std::int64_t>(std::floor(t0 * 1e6)));
    EXPECT_EQ(events[1]["name"], "adValue_CurrencyCode_USD");
    EXPECT_EQ(events[1]["params"]["adValue_Value_120000"], std::string(100, 'x'));
    EXPECT_EQ(events[1]["params"]["adValue_Value_120000_2"], "second of the same name");
    EXPECT_EQ(events[2]["name"], "x_error") << "a reserved name";
    // The session id takes one of the 25 places. That leaves 24 for the event's own parameters,
    // "param 0" to "param 23", so param_24 is the first one missing.
    EXPECT_EQ(events[2]["params"].size(), 25u);
    EXPECT_EQ(events[2]["params"]["param_23"], "v") << "the first parameters are kept";
    EXPECT_FALSE(events[2]["params"].contains("param_24"));
    const std::string cut = events[3]["params"]["Ad_Type"];
    // The limit counts characters, not bytes. The two accented letters take two bytes each, so 100
    // characters are 102 bytes here; a cut after 100 bytes would leave only 98 characters.
    EXPECT_EQ(test::LoopbackMeasurementProtocol::characters(cut), 100u);
    EXPECT_EQ(cut.substr(0, 5), "\xc3\xa9t\xc3\xa9");
}

// The collector backdates by 72 hours at most and drops older events without a word: those
// are left out (and counted), the young ones of the same batch still go.
TEST_F(AnalyticsServicesTest, EventsTooOldForTheMeasurementProtocolAreLeftOutAndCounted) {
    test::LoopbackMeasurementProtocol collector([this] { return clock.now(); });
    LogCapture log;
    const double t0 = clock.now();
    // Puts the event stamped t0 80 hours into the past, beyond the 72 allowed, while the young one
    // is stamped an hour before the new time.
    clock.advance(80 * 3600.0);
    AnalyticsUploader& up = make(AnalyticsFormat::MeasurementProtocol, collector.address(), "k");
    up.enqueue(line("Old", {}, t0));
    up.enqueue(line("Young", {}, clock.now() - 3600.0));
    ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 1; }));
    EXPECT_EQ(up.dropped(), 1u);
    EXPECT_EQ(collector.events().size(), 1u);
    EXPECT_EQ(collector.events()[0]["name"], "Young");
    EXPECT_EQ(collector.violations(), std::vector<std::string>{});
    EXPECT_TRUE(log.contains("1 events not sent to " + collector.address()));

    // An outbox of old events only (a launch after a long time away) sends nothing at all,
    // and says so in one line.
    uploader.reset();
    options.outboxPath = dir.file("analytics_outbox.jsonl");
    std::string outbox;
    // More events than the 25 of one request, all about 80 hours old. The single log line must
    // therefore give the total of 60 and not one count for each batch.
    for (int i = 0; i < 60; ++i)
        outbox += line("Older", {}, t0 + i) + "\n";
    test::writeFile(options.outboxPath, outbox);
    LogCapture later;
    AnalyticsUploader& next = make(AnalyticsFormat::MeasurementProtocol, collector.address(), "k");
    ASSERT_TRUE(test::pumpUntil([&] { return next.dropped() == 60; }));
    // Leaves time for a request that should not happen. The one request counted below is still
    // that of the young event in the first half.
    test::pumpFor(0.05);
    EXPECT_EQ(collector.requests, 1);
    EXPECT_EQ(next.queued(), 0u);
    EXPECT_EQ(later.count("events not sent to"), 1);
    EXPECT_TRUE(later.contains("60 events not sent to"));
    ASSERT_TRUE(test::pumpUntil([&] { return !std::filesystem::exists(options.outboxPath); }));
}

TEST_F(AnalyticsServicesTest, DecliningConsentDiscardsWhatWaitsAndSendsNothing) {
    test::LoopbackPostHog posthog;
    options.outboxPath = dir.file("analytics_outbox.jsonl");
    http->setNetworkAvailable(false);
    LogCapture log;
    AnalyticsUploader& up =
        make(AnalyticsFormat::PostHog, posthog.address(), "phc_test_project_key");
    up.enqueue(line("Before", {}, clock.now()));
    // Read without pumping: enqueue() has put the event in the outbox by the time it returns.
    ASSERT_EQ(test::readLines(options.outboxPath).size(), 1u);

    // Takes effect before it returns: the queue and the outbox file are checked right after it
    // with no pumping in between. The network comes back only later, so anything left waiting
    // would then be sent and counted.
    up.setSharing(false);
    EXPECT_FALSE(up.sharing());
    EXPECT_EQ(up.queued(), 0u);
    EXPECT_FALSE(std::filesystem::exists(options.outboxPath));
    EXPECT_TRUE(log.contains("the player declined consent; nothing is sent to " +
                             posthog.address() + " and the 1 events waiting for it are discarded"));
    http->setNetworkAvailable(true);
    // An event logged while sharing is off is neither queued nor written to the outbox, so it
    // cannot turn up once sharing is on again.
    up.enqueue(line("While declined", {}, clock.now()));
    test::pumpFor(0.1);
    EXPECT_EQ(posthog.requests, 0);
    EXPECT_EQ(up.queued(), 0u);
    EXPECT_FALSE(std::filesystem::exists(options.outboxPath));

    up.setSharing(true);
    up.enqueue(line("After", {}, clock.now()));
    ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 1; }));
    ASSERT_EQ(posthog.events().size(), 1u);
    EXPECT_EQ(posthog.events()[0]["event"], "After");
}

TEST(MeasurementProtocolNames, OneRuleMakesEveryNameValid) {
    // The rows follow one order of steps. Each run of characters other than ASCII letters and
    // digits becomes one underscore, and those at the ends go. A name that is then empty, starts
    // with a digit or is reserved gets "x_". Last comes the cut to 40 characters, so the prefix
    // counts: "9lives and a name..." ends in "too_lon". Reserved names are matched whatever their
    // case and after the replacing, so "Google Play" is caught and "Googly" is not. "error" is
    // reserved for events but allowed as a parameter.
    struct Case {
        const char* text;
        bool parameter;
        const char* name;
    } cases[] = {
        {"Level Complete: ", false, "Level_Complete"},
        {"Level Failed: ", false, "Level_Failed"},
        {"Mode: ", false, "Mode"},
        {"MainMenu", false, "MainMenu"},
        {"adValue.CurrencyCode = USD", false, "adValue_CurrencyCode_USD"},
        {"Ad Action = Show", false, "Ad_Action_Show"},
        {"ad", false, "ad"},
        {"3", true, "x_3"},
        {"", false, "x_"},
        {" :: ", true, "x_"},
        {"__already_snake__", false, "already_snake"},
        {"\xc3\xa9t\xc3\xa9 pass", false, "t_pass"},
        {"error", false, "x_error"},
        {"Session Start", false, "x_Session_Start"},
        {"error", true, "error"},
        {"firebase_conversion", true, "x_firebase_conversion"},
        {"ga_thing", false, "x_ga_thing"},
        {"Google Play", false, "x_Google_Play"},
        {"Googly", false, "Googly"},
        {"google_play", true, "x_google_play"},
        {"a234567890b234567890c234567890d234567890e23", false,
         "a234567890b234567890c234567890d234567890"},
        {"9lives and a name that is much too long for it", false,
         "x_9lives_and_a_name_that_is_much_too_lon"},
    };
    for (const auto& c : cases) {
        const std::string name = measurementProtocolName(c.text, c.parameter);
        EXPECT_EQ(name, c.name) << '"' << c.text << '"';
        // Holds the table itself to the collector's own rule, so an expected name that the service
        // would refuse cannot stand here unnoticed.
        EXPECT_TRUE(test::LoopbackMeasurementProtocol::validName(name)) << name;
    }
}

TEST(MeasurementProtocolNames, CutsNeverSplitACharacter) {
    EXPECT_EQ(cutToCharacters("abc", 5), "abc");
    EXPECT_EQ(cutToCharacters("abcdef", 3), "abc");
    EXPECT_EQ(cutToCharacters("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9");
    // The second character takes four bytes, so two characters make five bytes. The literal is
    // split before the "b" because b is a hex digit and would otherwise be read as part of the
    // escape \x8c.
    EXPECT_EQ(cutToCharacters("a\xf0\x9f\x9a\x8c"
                              "b",
                              2),
              "a\xf0\x9f\x9a\x8c");
    EXPECT_EQ(cutToCharacters("", 0), "");
}

TEST(PostHogFormat, TimestampsAndTheEndpoint) {
    EXPECT_EQ(isoTimestamp(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(isoTimestamp(1700000000.25), "2023-11-14T22:13:20.250Z");
    // 1700000039 is 22:13:59, and .9996 s rounds to 1000 ms. The carry must go through the seconds
    // into the minute; rounding the milliseconds alone would print a fourth digit.
    EXPECT_EQ(isoTimestamp(1700000039.9996), "2023-11-14T22:14:00.000Z") << "rounded, carried";
    // The four forms of address show that a trailing slash is not doubled and that "/batch" is
    // added only where it is not there yet. The result ends in a slash each time.
    EXPECT_EQ(postHogBatchUrl("https://eu.i.posthog.com"), "https://eu.i.posthog.com/batch/");
    EXPECT_EQ(postHogBatchUrl("http://10.0.0.5:8000/"), "http://10.0.0.5:8000/batch/");
    EXPECT_EQ(postHogBatchUrl("http://ph.local/batch"), "http://ph.local/batch/");
    EXPECT_EQ(postHogBatchUrl("http://ph.local/batch/"), "http://ph.local/batch/");
    // The address already has a query, so the key is joined with '&'. It is percent-encoded first;
    // otherwise the '&' inside "a b&c" would end the value early.
    EXPECT_EQ(measurementProtocolUrl("https://c.example/mp/collect?measurement_id=G-1", "a b&c"),
              "https://c.example/mp/collect?measurement_id=G-1&api_secret=a%20b%26c");
    EXPECT_EQ(measurementProtocolUrl("https://c.example/mp/collect", ""),
              "https://c.example/mp/collect");
}

TEST(InstallIds, RandomMadeOnceAndKeptInTheDataFolder) {
    test::TempDir dir;
    const std::string path = dir.file("sub/analytics_install_id");
    const std::string first = installId(path);
    EXPECT_TRUE(isInstallId(first)) << first;
    EXPECT_EQ(installId(path), first) << "kept";
    EXPECT_EQ(test::readFile(path), first + "\n");
    EXPECT_NE(newInstallId(), newInstallId());
    EXPECT_NE(installId(""), installId("")) << "no data folder: new each run";
    std::set<char> versions;
    for (int i = 0; i < 20; ++i) {
        std::string id = newInstallId();
        EXPECT_TRUE(isInstallId(id)) << id;
        // In the 8-4-4-4-12 layout index 14 is the first digit of the third group, which holds the
        // UUID version; 4 stands for a random one.
        versions.insert(id[14]);
    }
    EXPECT_EQ(versions, std::set<char>{'4'});
}

TEST(InstallIds, ADamagedIdFileIsReportedAndReplaced) {
    test::TempDir dir;
    const std::string path = dir.file("analytics_install_id");
    // The last entry is well formed apart from its capitals, so only lower-case ids are accepted.
    // The very long one must be replaced like the others.
    for (const std::string& damaged :
         {std::string("not an id\n"), std::string(100000, 'a'), std::string(),
          std::string("5F0C2A8E-3B7D-4C1E-9A6F-2D4B8E1C7A90")}) {
        test::writeFile(path, damaged);
        LogCapture log;
        const std::string id = installId(path);
        EXPECT_TRUE(isInstallId(id));
        EXPECT_EQ(log.count(path + " does not hold an install id"), 1);
        // A second call returns the same id, which shows that the replacement was written to the
        // file and not just handed out.
        EXPECT_EQ(installId(path), id);
    }
}

// Runs the uploader as the game does, through configureBackend(). A test fills in settings first
// and then configures, and the same settings used again after a shutdown stand for the next
// launch.
class BackendServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings.dataDir = data.path().string();
        settings.remoteConfigAddress.clear();
        settings.upload.initialBackoffSeconds = 0.02;
        settings.upload.maxBackoffSeconds = 0.1;
    }
    // The backend is global to the process, so it is shut down here, before the temp folder it
    // writes to is destroyed with the fixture.
    void TearDown() override {
        shutdownBackend();
        mainThreadQueue().drain();
    }
    test::TempDir data;
    BackendSettings settings;
};

// The game's events, logged through the backend, reach PostHog under the install id kept in
// the data folder; the events file keeps its own format.
TEST_F(BackendServicesTest, LoggedEventsReachPostHogUnderTheKeptInstallId) {
    test::LoopbackPostHog posthog("phc_game");
    settings.analyticsCollectorAddress = posthog.address();
    settings.analyticsFormat = AnalyticsFormat::PostHog;
    settings.analyticsKey = "phc_game";
    Backend& b = configureBackend(settings);
    b.analytics().setAnalyticsCollectionEnabled(true);
    b.analytics().logEvent("Car: ", {{"2", ""}});
    b.gameAnalytics().initialize();
    b.gameAnalytics().addAdEvent(GameAdAction::Show, GameAdType::Interstitial, "Admob",
                                 "<InterStitial>");
    // One event from each of the two analytics services, which shows that both feed the same
    // uploader.
    ASSERT_TRUE(test::pumpUntil([&] { return posthog.eventCount() == 2; }));
    const std::string id = test::readLines(installIdPath(settings)).at(0);
    EXPECT_TRUE(isInstallId(id));
    const auto events = posthog.events();
    EXPECT_EQ(events[0]["event"], "Car: ");
    EXPECT_EQ(events[0]["distinct_id"], id);
    EXPECT_EQ(events[0]["properties"]["2"], "");
    EXPECT_EQ(events[0]["properties"]["$session_id"], b.analytics().sessionId());
    EXPECT_EQ(events[1]["event"], "ad");
    EXPECT_EQ(events[1]["properties"]["placement"], "<InterStitial>");
    EXPECT_EQ(events[1]["distinct_id"], id);
    EXPECT_EQ(posthog.violations(), std::vector<std::string>{});
    // Makes sure the logged lines are in the events file before it is read.
    b.flush();
    const auto lines = test::readLines(analyticsFilePath(settings));
    ASSERT_EQ(lines.size(), 2u);
    // The file keeps parameters as a list of pairs, which can hold their order and repeated names;
    // the object sent to PostHog cannot hold a name twice.
    EXPECT_NE(lines[0].find(R"("name":"Car: ","params":[["2",""]])"), std::string::npos)
        << lines[0];

    shutdownBackend();
    configureBackend(settings);
    EXPECT_EQ(test::readLines(installIdPath(settings)).at(0), id) << "the next launch keeps it";
}

TEST_F(BackendServicesTest, OnlyTheServicesThatNeedAnInstallIdMakeOne) {
    test::LoopbackPostHog posthog;
    settings.analyticsCollectorAddress = posthog.address();
    configureBackend(settings);  // jsonl
    // The format is left at its default, which sends no install id, so no lasting id may appear in
    // the data folder.
    EXPECT_FALSE(std::filesystem::exists(installIdPath(settings)));
}

TEST_F(BackendServicesTest, SettingsTheServicesWouldQuietlyIgnoreAreReportedAtStart) {
    struct Case {
        AnalyticsFormat format;
        const char* address;
        const char* key;
        const char* line;  // "" none
    } cases[] = {
        {AnalyticsFormat::PostHog, "http://127.0.0.1:9", "", "PostHog refuses events without"},
        {AnalyticsFormat::MeasurementProtocol, "http://127.0.0.1:9/mp/collect", "k",
         "has no measurement_id="},
        {AnalyticsFormat::MeasurementProtocol, "http://127.0.0.1:9/mp/collect?measurement_id=G-1",
         "", "ignores events without the api_secret"},
        {AnalyticsFormat::MeasurementProtocol, "http://127.0.0.1:9/mp/collect?measurement_id=G-1",
         "k", ""},
    };
    for (const auto& c : cases) {
        settings.analyticsFormat = c.format;
        settings.analyticsCollectorAddress = c.address;
        settings.analyticsKey = c.key;
        // In place before the backend starts, because the complaints about settings are logged
        // while it is being configured. No event is logged, so the test needs nobody to answer at
        // these addresses.
        LogCapture log;
        configureBackend(settings);
        shutdownBackend();
        if (*c.line) {
            EXPECT_EQ(log.count(c.line), 1) << c.address;
        } else {
            // For settings in order the check is wider: no line with the backend's prefix at all,
            // not just none of the three complaints above.
            EXPECT_EQ(log.count("backend: "), 0) << c.address;
        }
    }
}

}  // namespace
}  // namespace bw
