#include "platform/backend/AnalyticsUploader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>

#include "BackendTestSupport.h"
#include "platform/core/Log.h"

namespace bw {
namespace {

using Json = nlohmann::json;

// A collector on loopback that keeps every batch it accepted; it can refuse the first ones.
class Collector {
  public:
    // The route is installed before the server starts, so no request can find it missing. A fixed
    // port lets a collector appear at an address that an uploader has been trying already.
    explicit Collector(int port = 0) {
        server.server().Post("/collect",
                             [this](const httplib::Request& req, httplib::Response& res) {
                                 // Counted before the refusal, so this is the number of tries; the
                                 // accepted ones are in batches.
                                 ++requests;
                                 if (refuseNext > 0) {
                                     --refuseNext;
                                     res.status = 503;
                                     return;
                                 }
                                 std::lock_guard lock(mutex);
                                 contentType = req.get_header_value("Content-Type");
                                 // Parsing without exceptions turns a malformed body into a
                                 // discarded value, so a bad request shows up as a failed check
                                 // and not as an exception inside the handler.
                                 batches.push_back(Json::parse(req.body, nullptr, false));
                                 res.status = 204;
                             });
        server.start(port);
    }

    std::string url() const { return server.url("/collect"); }

    // Flattens the batches in order of arrival, so tests can compare the order of events without
    // knowing where the batches were split. An event without a name shows up as "?".
    std::vector<std::string> names() {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (const auto& batch : batches) {
            for (const auto& event : batch)
                out.push_back(event.value("name", "?"));
        }
        return out;
    }

    std::vector<Json> batchesSeen() {
        // The handler may add a batch at any moment, so callers get a copy made under the lock.
        std::lock_guard lock(mutex);
        return batches;
    }

    // Atomic because the test reads and sets these counters while the server is handling requests.
    std::atomic<int> requests{0};
    std::atomic<int> refuseNext{0};
    std::string contentType;

  private:
    test::LoopbackServer server;
    std::mutex mutex;
    std::vector<Json> batches;
};

std::string eventName(int i) {
    std::string name = "e";
    name += std::to_string(i);
    return name;
}

std::string event(const std::string& name) {
    return Json{{"name", name}}.dump();
}

// The end is not included: names(3, 8) gives e3 to e7.
std::vector<std::string> names(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i)
        out.push_back(eventName(i));
    return out;
}

class UploaderTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The uploader goes before the client it refers to, and the queue is emptied last, when
        // neither can post to it any more.
        uploader.reset();
        http.reset();
        mainThreadQueue().drain();
    }

    AnalyticsUploader& make(const std::string& address) {
        options.collectorAddress = address;
        uploader = std::make_unique<AnalyticsUploader>(options, *http);
        return *uploader;
    }

    test::TempDir dir;
    AnalyticsUploadOptions options = [] {
        AnalyticsUploadOptions o;
        o.batchSize = 10;
        o.initialBackoffSeconds = 0.02;
        o.maxBackoffSeconds = 0.1;
        return o;
    }();
    std::unique_ptr<HttpClient> http = std::make_unique<HttpClient>();
    std::unique_ptr<AnalyticsUploader> uploader;
};

TEST_F(UploaderTest, EventsArriveInOrderInBatches) {
    Collector collector;
    AnalyticsUploader& up = make(collector.url());
    for (int i = 0; i < 25; ++i)
        up.enqueue(event(eventName(i)));
    ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 25; }));
    EXPECT_EQ(collector.names(), names(0, 25));
    const auto batches = collector.batchesSeen();
    // A lower bound, because the network is up while events are queued and an early batch may
    // leave before it is full. 25 events at 10 at most need three.
    EXPECT_GE(batches.size(), 3u);
    for (const auto& batch : batches) {
        EXPECT_TRUE(batch.is_array());
        EXPECT_LE(batch.size(), 10u);
    }
    EXPECT_EQ(collector.contentType, "application/json");
    EXPECT_EQ(up.queued(), 0u);
}

TEST_F(UploaderTest, RefusedBatchesAreSentAgainWithNothingLost) {
    Collector collector;
    // Three refusals and one success make at least four requests, but the outage is still logged
    // once when it starts and once when it ends.
    collector.refuseNext = 3;
    LogCapture log;
    AnalyticsUploader& up = make(collector.url());
    for (int i = 0; i < 5; ++i)
        up.enqueue(event(eventName(i)));
    ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 5; }));
    EXPECT_EQ(collector.names(), names(0, 5));
    EXPECT_GE(collector.requests, 4);
    EXPECT_EQ(log.count("unavailable (HTTP 503)"), 1);
    EXPECT_EQ(log.count("reachable again"), 1);
}

TEST_F(UploaderTest, CollectorDownThenUp) {
    // Holds the port without serving on it, so connections fail and no other program can take the
    // address before the collector needs it.
    test::ReservedPort port;
    options.collectorAddress = "http://127.0.0.1:" + std::to_string(port.port()) + "/collect";
    LogCapture log;
    AnalyticsUploader& up = make(options.collectorAddress);
    for (int i = 0; i < 3; ++i)
        up.enqueue(event(eventName(i)));
    ASSERT_TRUE(test::pumpUntil([&] { return log.contains("unavailable"); }));
    test::pumpFor(0.15);  // a few refused retries
    EXPECT_EQ(up.delivered(), 0u);
    EXPECT_EQ(up.queued(), 3u);

    // The port has to be free before the collector can listen on it. The uploader is not touched:
    // its own retries must find the collector.
    port.release();
    Collector collector(port.port());
    ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 3; }));
    EXPECT_EQ(collector.names(), names(0, 3));
}

TEST_F(UploaderTest, BeyondTheBoundTheOldestAreDroppedWithOneWarning) {
    Collector collector;
    options.maxQueued = 5;
    // Offline, nothing can leave the queue, so the numbers are exact: of eight events the first
    // three are pushed out and e3 to e7 remain.
    http->setNetworkAvailable(false);
    LogCapture log;
    AnalyticsUploader& up = make(collector.url());
    for (int i = 0; i < 8; ++i)
        up.enqueue(event(eventName(i)));
    EXPECT_EQ(up.dropped(), 3u);
    EXPECT_EQ(up.queued(), 5u);
    EXPECT_EQ(log.count("upload queue full"), 1);

    http->setNetworkAvailable(true);
    ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 5; }));
    EXPECT_EQ(collector.names(), names(3, 8));
}

TEST_F(UploaderTest, UnsentEventsWaitInTheOutboxForTheNextLaunch) {
    Collector collector;
    options.outboxPath = dir.file("analytics_outbox.jsonl");
    http->setNetworkAvailable(false);
    {
        AnalyticsUploader& up = make(collector.url());
        for (int i = 0; i < 3; ++i)
            up.enqueue(event(eventName(i)));
        // Gives a wrongly started request time to reach the collector before its count is checked.
        test::pumpFor(0.05);
        // An explicit shutdown followed by destruction must not write the events twice; the file
        // is expected to hold three lines.
        up.shutdown();
    }
    uploader.reset();
    EXPECT_EQ(test::readLines(options.outboxPath).size(), 3u);
    EXPECT_EQ(collector.requests, 0);

    http->setNetworkAvailable(true);
    AnalyticsUploader& next = make(collector.url());
    ASSERT_TRUE(test::pumpUntil([&] { return next.delivered() == 3; }));
    EXPECT_EQ(collector.names(), names(0, 3));
    ASSERT_TRUE(test::pumpUntil([&] { return !std::filesystem::exists(options.outboxPath); }))
        << "a delivered outbox would be sent twice after a crash";
}

// A kill gives no shutdown: what waits must already be in the outbox, and a second uploader
// (the next launch) reading it while the first never shut down sends each event once.
TEST_F(UploaderTest, WaitingEventsAreInTheOutboxAsTheyAreQueued) {
    Collector collector;
    options.outboxPath = dir.file("analytics_outbox.jsonl");
    http->setNetworkAvailable(false);
    AnalyticsUploader& up = make(collector.url());
    for (int i = 0; i < 3; ++i)
        up.enqueue(event(eventName(i)));
    EXPECT_EQ(test::readLines(options.outboxPath).size(), 3u) << "no shutdown has run yet";

    // Delivered events leave the file; those queued after them stay.
    http->setNetworkAvailable(true);
    // Queued with three events still waiting from the time offline, so the total delivered is
    // four.
    up.enqueue(event(eventName(3)));
    ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 4; }));
    ASSERT_TRUE(test::pumpUntil([&] { return !std::filesystem::exists(options.outboxPath); }));
    http->setNetworkAvailable(false);
    // The outbox was removed after the last delivery. This event has to create it anew, and the
    // file must hold e4 alone.
    up.enqueue(event(eventName(4)));
    EXPECT_EQ(test::readLines(options.outboxPath), std::vector<std::string>{event("e4")});
}

// An outbox that cannot be rewritten (a full disk, say) is reported once, tried again once a
// second however fast events come, and said to work again once, holding then what waits.
TEST_F(UploaderTest, AnOutboxThatFailsIsReportedOnceAndOnceWhenItWorksAgain) {
    Collector collector;
    options.outboxPath = dir.file("analytics_outbox.jsonl");
    // With room for five, most of the 300 events below push out an older one, so the stored file
    // keeps falling out of step with the queue and needs rewriting.
    options.maxQueued = 5;
    http->setNetworkAvailable(false);
    // The rewrite goes through a temporary file beside it: a folder in its place makes every
    // rewrite fail while plain appends still work, as on a disk with a few bytes left.
    const std::string blocker = options.outboxPath + ".tmp";
    std::filesystem::create_directories(blocker);
    LogCapture log;
    AnalyticsUploader& up = make(collector.url());
    for (int i = 0; i < 300; ++i)
        up.enqueue(event(eventName(i)));
    EXPECT_EQ(log.count("cannot rewrite the outbox"), 1);
    EXPECT_EQ(log.count("can be written again"), 0);

    std::filesystem::remove(blocker);
    // Just over the one second between attempts, so the next event may try the rewrite again.
    test::pumpFor(1.1);
    up.enqueue(event(eventName(300)));
    EXPECT_EQ(log.count("can be written again"), 1);
    EXPECT_EQ(log.count("cannot rewrite the outbox"), 1);
    std::vector<std::string> waiting;
    // Of e0 to e300 the newest five are left, e296 to e300. The file must match them exactly, with
    // no leftovers from the appends made while rewriting failed.
    for (const auto& name : names(296, 301))
        waiting.push_back(event(name));
    EXPECT_EQ(test::readLines(options.outboxPath), waiting) << "the file holds what waits";
}

// At shutdown on a full disk (the outbox cannot be rewritten) the line says what is true:
// events appended as they were queued are still in the file for the next launch; only those
// queued while the file was failing are lost.
TEST_F(UploaderTest, AnOutboxThatCannotBeRewrittenAtShutdownSaysWhatItStillHolds) {
    struct Case {
        const char* what;
        std::size_t maxQueued;
        int events;
        const char* says;
        std::size_t nextLaunch;  // events the next launch finds in the outbox
    } cases[] = {
        {"every event appended", 100, 37,
         "all 37 unsent events are in it and are sent at the next launch", 37},
        {"appends stopped once its rewrite failed", 5, 300,
         "5 of 5 unsent events are lost (they were never written to it)", 111},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir here;
        options.outboxPath = here.file("analytics_outbox.jsonl");
        options.maxQueued = c.maxQueued;
        http->setNetworkAvailable(false);
        // A folder in the temporary's place fails every rewrite while appends still work, as
        // on a disk with a few bytes left.
        std::filesystem::create_directories(options.outboxPath + ".tmp");
        LogCapture log;
        AnalyticsUploader& up = make("http://127.0.0.1:9/collect");
        for (int i = 0; i < c.events; ++i)
            up.enqueue(event(eventName(i)));
        up.shutdown();
        EXPECT_EQ(log.count(c.says), 1);
        EXPECT_EQ(log.count("could not be rewritten at shutdown"), 1);
        if (c.nextLaunch == std::size_t(c.events)) {
            EXPECT_EQ(log.count("lost"), 0);
        }
        EXPECT_EQ(test::readLines(options.outboxPath).size(), c.nextLaunch);
        uploader.reset();
    }
}

TEST_F(UploaderTest, DamagedOutboxLinesAreReportedAndSkipped) {
    Collector collector;
    options.outboxPath = dir.file("analytics_outbox.jsonl");
    // A torn line, and a line nested far deeper than any event, among good ones.
    test::writeFile(options.outboxPath, event("e0") + "\n{\"name\":\"e1\n" + event("e2") + "\n" +
                                            std::string(100000, '[') + "\n");
    LogCapture log;
    AnalyticsUploader& up = make(collector.url());
    ASSERT_TRUE(test::pumpUntil([&] { return up.delivered() == 2; }));
    EXPECT_EQ(collector.names(), (std::vector<std::string>{"e0", "e2"}));
    // The torn line is named by its number in the file, counted from one, so it can be found.
    EXPECT_EQ(log.count("outbox " + options.outboxPath + " line 2"), 1);
}

TEST_F(UploaderTest, AnUploaderGoneWithABatchInFlightDoesNotCrash) {
    Collector collector;
    // More refusals than the test can use up, so the event is never accepted and the retries go on
    // until the uploader is destroyed.
    collector.refuseNext = 1000;
    AnalyticsUploader& up = make(collector.url());
    up.enqueue(event("e0"));
    ASSERT_TRUE(test::pumpUntil([&] { return collector.requests >= 2; }));
    uploader.reset();
    test::pumpFor(0.15);
    // Read after a pause longer than the maximum backoff of 0.1 seconds, so a request already
    // under way has landed. Any increase after this would be a new retry.
    const int seen = collector.requests;
    test::pumpFor(0.15);
    EXPECT_EQ(collector.requests, seen) << "retries went on after the uploader was destroyed";
}

TEST_F(UploaderTest, AClientShutDownUnderneathStopsTheRetries) {
    Collector collector;
    AnalyticsUploader& up = make(collector.url());
    http->shutdown();
    up.enqueue(event("e0"));
    test::pumpFor(0.1);
    // A retry that keeps rescheduling itself would leave work in this queue. The event itself
    // stays queued, as a cancelled request is no reason to drop it.
    EXPECT_TRUE(mainThreadQueue().empty()) << "the uploader keeps retrying a cancelled request";
    EXPECT_EQ(up.queued(), 1u);
    EXPECT_EQ(collector.requests, 0);
}

}  // namespace
}  // namespace bw
