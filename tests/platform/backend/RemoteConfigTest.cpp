/*
 * Drives a RemoteConfig through fetch, activate and lookup against a loopback HTTP server, a fake
 * clock and a cache file in a temporary folder. The server's handler runs off the test thread and
 * takes its answer from a behaviour shared under a mutex, while atomics count the requests and let
 * held ones go. Completions arrive through the main thread's queue, so a test starts an operation
 * and then pumps until its callback has stored a result. Fetched values take effect only after a
 * later activate, which is why the tests wait for the two steps one after the other.
 */
#include "platform/backend/RemoteConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "BackendTestSupport.h"
#include "platform/core/Log.h"

namespace bw {
namespace {

using namespace std::chrono_literals;

constexpr const char* kGoodBody =
    R"({"Admob_Banner_Id":"remote-banner","Ratio":0.75,"UseTestAds":false,"Level":12,"OnlyRemote":"x"})";

// What the loopback server answers on /config; changed by the tests between fetches.
struct Behaviour {
    int status = 200;
    std::string body = kGoodBody;
    httplib::Headers headers;
    // The flag that ends the hold is a separate atomic in the fixture, so a test can release a
    // waiting request without taking the lock.
    bool holdUntilReleased = false;
    std::chrono::milliseconds delay{0};
};

class RemoteConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The handler captures the fixture, so the server has to be stopped before the members it
        // reads are destroyed; TearDown sees to that.
        server.server().Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before any waiting, so hits == 1 tells a test that the request has arrived
            // while its answer is still held back.
            ++hits;
            Behaviour b;
            {
                // Copying under the lock and sleeping outside it lets a test change the next
                // answer while a request waits. The waiting request keeps the answer it copied.
                std::lock_guard lock(mutex);
                b = behaviour;
            }
            if (b.holdUntilReleased) {
                // 1000 rounds of 5 ms bound the hold at roughly five seconds, so a test that ends
                // early cannot leave the handler waiting for good.
                for (int i = 0; i < 1000 && !released; ++i)
                    std::this_thread::sleep_for(5ms);
            }
            if (b.delay.count()) std::this_thread::sleep_for(b.delay);
            res.status = b.status;
            for (const auto& [name, value] : b.headers)
                res.set_header(name, value);
            res.set_content(b.body, "application/json");
        });
        server.start();
    }

    // The order matters: held requests are let go first so that stopping the server need not sit
    // out their wait, and the config goes before the client it was given by reference. The queue
    // is drained last, when neither can post to it again, so no callback of this test runs in the
    // next one.
    void TearDown() override {
        released = true;
        config.reset();
        http.reset();
        server.stop();
        mainThreadQueue().drain();
    }

    // Replaces status, body and headers together, so leaving out the headers clears those of an
    // earlier answer. The hold and the delay stay as they were.
    void answer(int status, std::string body, httplib::Headers headers = {}) {
        std::lock_guard lock(mutex);
        behaviour.status = status;
        behaviour.body = std::move(body);
        behaviour.headers = std::move(headers);
    }

    void hold() {
        std::lock_guard lock(mutex);
        behaviour.holdUntilReleased = true;
    }

    // Destroys the previous config, so references from an earlier call dangle after this one. The
    // client is kept if there is one, and then httpOptions has no effect. Configs made in one test
    // share a cache path, so a later one can load what an earlier one saved.
    RemoteConfig& make(std::string address, HttpClientOptions httpOptions = {}) {
        config.reset();
        if (!http) http = std::make_unique<HttpClient>(httpOptions);
        RemoteConfigOptions options;
        options.address = std::move(address);
        options.cachePath = cachePath;
        options.clock = clock.clock();
        config = std::make_unique<RemoteConfig>(std::move(options), *http);
        return *config;
    }

    RemoteConfig& makeHttp() { return make(server.url("/config")); }

    // The callback owns a share of the result, so it may still run after the calling test has
    // returned early. An empty optional means no answer yet, which is different from an answer
    // that reports failure.
    static std::shared_ptr<std::optional<TaskResult>> startFetch(RemoteConfig& rc,
                                                                 double maxAge = 0) {
        auto result = std::make_shared<std::optional<TaskResult>>();
        rc.fetch(maxAge, [result](const TaskResult& r) { *result = r; });
        return result;
    }

    // Checks for every fetch, failing ones included, that the completion comes from the queue and
    // not from inside the call. If the wait runs out, the expectation fails and the fallback value
    // avoids reading an empty optional.
    static TaskResult fetchAndWait(RemoteConfig& rc, double maxAge = 0) {
        auto result = startFetch(rc, maxAge);
        EXPECT_FALSE(result->has_value()) << "fetch completed inside the call";
        EXPECT_TRUE(test::pumpUntil([&] { return result->has_value(); }));
        return result->value_or(TaskResult{TaskStatus::Cancelled, "no answer"});
    }

    // Returns false both when nothing changed and when no answer came; the failed expectation on
    // the wait tells the two apart.
    static bool activateAndWait(RemoteConfig& rc) {
        auto result = std::make_shared<std::optional<bool>>();
        rc.activate([result](bool changed) { *result = changed; });
        EXPECT_FALSE(result->has_value()) << "activate completed inside the call";
        EXPECT_TRUE(test::pumpUntil([&] { return result->has_value(); }));
        return result->value_or(false);
    }

    // Members are initialised in this order, and cachePath is built from dir, so dir has to stay
    // above it.
    test::TempDir dir;
    std::string cachePath = dir.file("remote_config_cache.json");
    test::FakeClock clock;
    test::LoopbackServer server;
    std::atomic<int> hits{0};
    std::atomic<bool> released{false};
    std::mutex mutex;
    Behaviour behaviour;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<RemoteConfig> config;
};

// Walks one key through its sources: the default holds until activation, then the remote value
// covers it, while a key known only to the defaults keeps its default.
TEST_F(RemoteConfigTest, DefaultsThenFetchThenActivate) {
    RemoteConfig& rc = makeHttp();
    auto defaultsDone = std::make_shared<std::optional<TaskResult>>();
    rc.setDefaults(
        {{"Admob_Banner_Id", "default-banner"}, {"UseTestAds", true}, {"DefaultOnly", 3.5}},
        [defaultsDone](const TaskResult& r) { *defaultsDone = r; });
    EXPECT_FALSE(defaultsDone->has_value());
    // The defaults can be read as soon as setDefaults returns, although its completion is still
    // waiting in the queue.
    EXPECT_EQ(rc.keys(), (std::set<std::string>{"Admob_Banner_Id", "DefaultOnly", "UseTestAds"}));
    ASSERT_TRUE(test::pumpUntil([&] { return defaultsDone->has_value(); }));
    EXPECT_EQ((*defaultsDone)->status, TaskStatus::Completed);

    const TaskResult fetched = fetchAndWait(rc);
    EXPECT_EQ(fetched.status, TaskStatus::Completed) << fetched.error;
    FetchInfo info = rc.fetchInfo();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
    // Invalid is the reason reported when there was no failure, so it goes together with Success
    // here.
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Invalid);
    EXPECT_DOUBLE_EQ(info.lastFetchTime, clock.now());
    // Fetched values wait for activate().
    EXPECT_EQ(rc.getValue("Admob_Banner_Id").asString(), "default-banner");
    EXPECT_EQ(rc.getValue("Admob_Banner_Id").source(), ConfigValueSource::Default);

    EXPECT_TRUE(activateAndWait(rc));
    EXPECT_EQ(rc.getValue("Admob_Banner_Id").asString(), "remote-banner");
    EXPECT_EQ(rc.getValue("Admob_Banner_Id").source(), ConfigValueSource::Remote);
    EXPECT_DOUBLE_EQ(rc.getValue("Ratio").asDouble(), 0.75);
    EXPECT_EQ(rc.getValue("Ratio").asString(), "0.75");
    EXPECT_FALSE(rc.getValue("UseTestAds").asBool());
    EXPECT_EQ(rc.getValue("UseTestAds").asString(), "false");
    EXPECT_EQ(rc.getValue("Level").asLong(), 12);
    EXPECT_DOUBLE_EQ(rc.getValue("Level").asDouble(), 12.0);
    EXPECT_DOUBLE_EQ(rc.getValue("DefaultOnly").asDouble(), 3.5);
    EXPECT_EQ(rc.getValue("DefaultOnly").source(), ConfigValueSource::Default);
    // A key found in neither set still yields a value, marked Static, and looking it up does not
    // add it to the keys checked next.
    EXPECT_EQ(rc.getValue("Nowhere").source(), ConfigValueSource::Static);
    // The union of both sets: three defaults and five remote keys, two of them shared, make six.
    EXPECT_EQ(rc.keys(), (std::set<std::string>{"Admob_Banner_Id", "DefaultOnly", "Level",
                                                "OnlyRemote", "Ratio", "UseTestAds"}));

    EXPECT_FALSE(activateAndWait(rc)) << "nothing new to activate";
    EXPECT_EQ(hits, 1);
}

// A later call adds or overwrites single keys and leaves the rest: "a" goes from 1 to 5 while "b"
// survives the third call.
TEST_F(RemoteConfigTest, SetDefaultsMergesWithEarlierDefaults) {
    RemoteConfig& rc = makeHttp();
    rc.setDefaults({{"a", 1}});
    rc.setDefaults({{"b", "two"}});
    rc.setDefaults({{"a", 5}});
    EXPECT_EQ(rc.keys(), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(rc.getValue("a").asString(), "5");
    EXPECT_EQ(rc.getValue("b").asString(), "two");
}

TEST_F(RemoteConfigTest, PendingWhileInFlightAndASecondFetchSharesTheAnswer) {
    hold();
    RemoteConfig& rc = makeHttp();
    auto first = startFetch(rc);
    auto second = startFetch(rc);
    EXPECT_EQ(rc.fetchInfo().lastFetchStatus, LastFetchStatus::Pending);
    ASSERT_TRUE(test::pumpUntil([&] { return hits == 1; }));
    // Once the request has arrived, a further 50 ms of pumping gives a second request or an early
    // completion time to show itself.
    test::pumpFor(0.05);
    EXPECT_EQ(rc.fetchInfo().lastFetchStatus, LastFetchStatus::Pending);
    EXPECT_FALSE(first->has_value());
    released = true;
    ASSERT_TRUE(test::pumpUntil([&] { return first->has_value() && second->has_value(); }));
    EXPECT_EQ((*first)->status, TaskStatus::Completed);
    EXPECT_EQ((*second)->status, TaskStatus::Completed);
    EXPECT_EQ(rc.fetchInfo().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(hits, 1);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The text in why must appear in the task's error and in exactly one log line.
struct FailureCase {
    const char* name;
    int status;
    std::string body;
    const char* why;
};

class RemoteConfigFailures : public RemoteConfigTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RemoteConfigFailures, FailWithReasonErrorAndKeepTheActiveValues) {
    RemoteConfig& rc = makeHttp();
    // A good round comes first so that there are active values for the failure to leave alone.
    ASSERT_EQ(fetchAndWait(rc).status, TaskStatus::Completed);
    ASSERT_TRUE(activateAndWait(rc));

    answer(GetParam().status, GetParam().body);
    // Capturing starts after the good round, so the exact line count below covers the failing
    // fetch alone.
    LogCapture log;
    const TaskResult r = fetchAndWait(rc);
    EXPECT_EQ(r.status, TaskStatus::Faulted);
    EXPECT_NE(r.error.find(GetParam().why), std::string::npos) << r.error;
    const FetchInfo info = rc.fetchInfo();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_EQ(log.count("remote config: fetch from " + server.url("/config") + " failed: "), 1);
    EXPECT_EQ(log.count(GetParam().why), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);

    // The failed fetch left nothing to activate, so this reports no change and the earlier remote
    // value stays.
    EXPECT_FALSE(activateAndWait(rc));
    EXPECT_EQ(rc.getValue("Admob_Banner_Id").asString(), "remote-banner");
}

// Four of the six cases answer 200, so their failure has to come from the body. The last wraps
// 1048576 letters in 8 more bytes of JSON, which puts it just over the limit.
INSTANTIATE_TEST_SUITE_P(
    ServerAnswers, RemoteConfigFailures,
    ::testing::Values(
        FailureCase{"ServerError", 500, "{}", "HTTP 500"},
        FailureCase{"NotFound", 404, "", "HTTP 404"},
        FailureCase{"TornBody", 200, R"({"Admob_Banner_Id": "ca-ap)", "not valid JSON"},
        FailureCase{"ArrayBody", 200, R"(["Admob_Banner_Id"])", "not a JSON object"},
        FailureCase{"NullValue", 200, R"({"UseTestAds": null})", "key 'UseTestAds' is null"},
        FailureCase{"OverOneMebibyte", 200, "{\"k\":\"" + std::string(1024 * 1024, 'x') + "\"}",
                    "response larger than 1 MiB"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(RemoteConfigTest, TooManyRequestsThrottlesUntilRetryAfter) {
    RemoteConfig& rc = makeHttp();
    answer(429, "", {{"Retry-After", "30"}});
    LogCapture log;
    const TaskResult r = fetchAndWait(rc);
    EXPECT_EQ(r.status, TaskStatus::Faulted);
    FetchInfo info = rc.fetchInfo();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_DOUBLE_EQ(info.throttledEndTime, clock.now() + 30);
    EXPECT_EQ(log.count("HTTP 429"), 1);
    EXPECT_EQ(hits, 1);

    // The server is ready to succeed from here on, so the refusal that follows can only come from
    // the config's own throttle.
    answer(200, kGoodBody);
    clock.advance(10);
    const TaskResult again = fetchAndWait(rc);
    EXPECT_EQ(again.status, TaskStatus::Faulted);
    EXPECT_NE(again.error.find("throttled until"), std::string::npos) << again.error;
    EXPECT_EQ(rc.fetchInfo().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(hits, 1) << "a throttled fetch asked the server";

    // 10 + 21 = 31 seconds have passed since the 429, one more than the 30 asked for. The refused
    // fetch in between did not extend the wait.
    clock.advance(21);
    EXPECT_EQ(fetchAndWait(rc).status, TaskStatus::Completed);
    EXPECT_EQ(rc.fetchInfo().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(hits, 2);
}

// A server asking for more than a day (or for more seconds than an integer holds) is asked
// again after a day, and the line says so in a number that reads right.
TEST_F(RemoteConfigTest, ARetryAfterBeyondADayThrottlesForADay) {
    // The first number is the largest a signed 64-bit integer holds, the second has too many
    // digits for one. Each round makes a new config, which starts without the throttle of the
    // round before; otherwise the second request would never be sent.
    for (const char* asked : {"9223372036854775807", "99999999999999999999999"}) {
        RemoteConfig& rc = makeHttp();
        answer(429, "", {{"Retry-After", asked}});
        LogCapture log;
        fetchAndWait(rc);
        EXPECT_DOUBLE_EQ(rc.fetchInfo().throttledEndTime, clock.now() + 86400) << asked;
        EXPECT_EQ(log.count("HTTP 429, throttled for 86400 s until"), 1) << asked;
    }
}

// A key holding a newline stays inside the line that reports it: no "[error]" line of its own.
TEST_F(RemoteConfigTest, AKeyHoldingANewlineCannotForgeALogLine) {
    RemoteConfig& rc = makeHttp();
    // In a raw string the \n is a backslash and a letter; reading the JSON turns it into a real
    // newline within the key.
    answer(200, R"({"x\n[error] store: all progress deleted": null})");  // JSON's \n
    LogCapture log;
    fetchAndWait(rc);
    ASSERT_EQ(log.count("[error] store: all progress deleted"), 1);
    for (const auto& l : log.lines())
        EXPECT_EQ(l.text.find('\n'), std::string::npos) << l.text;
    // Raw again: the log has to show the newline as the two characters backslash and n.
    EXPECT_TRUE(log.contains(R"(key 'x\n[error] store: all progress deleted' is null)"));
}

TEST_F(RemoteConfigTest, TooManyRequestsWithoutRetryAfterThrottlesForAMinute) {
    RemoteConfig& rc = makeHttp();
    answer(429, "");
    fetchAndWait(rc);
    EXPECT_DOUBLE_EQ(rc.fetchInfo().throttledEndTime, clock.now() + 60);
}

TEST_F(RemoteConfigTest, NothingListeningIsAnError) {
    test::ReservedPort closed;
    RemoteConfig& rc = make(closed.url("/config"));
    LogCapture log;
    EXPECT_EQ(fetchAndWait(rc).status, TaskStatus::Faulted);
    EXPECT_EQ(rc.fetchInfo().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_EQ(log.count("remote config: fetch from " + closed.url("/config") + " failed"), 1);
}

TEST_F(RemoteConfigTest, NetworkSwitchedOffIsAnError) {
    RemoteConfig& rc = makeHttp();
    // The client exists only once make has run, so this line cannot move above makeHttp.
    http->setNetworkAvailable(false);
    LogCapture log;
    EXPECT_EQ(fetchAndWait(rc).status, TaskStatus::Faulted);
    EXPECT_EQ(rc.fetchInfo().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_EQ(log.count("failed: network unreachable"), 1);
    EXPECT_EQ(hits, 0);
}

TEST_F(RemoteConfigTest, SlowServerTimesOut) {
    {
        std::lock_guard lock(mutex);
        // Set directly because answer() does not touch the delay. 600 ms is three times the 0.2 s
        // timeout below.
        behaviour.delay = 600ms;
    }
    HttpClientOptions options;
    options.timeoutSeconds = 0.2;
    RemoteConfig& rc = make(server.url("/config"), options);
    LogCapture log;
    const TaskResult r = fetchAndWait(rc);
    EXPECT_EQ(r.status, TaskStatus::Faulted);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    EXPECT_EQ(rc.fetchInfo().lastFetchFailureReason, FetchFailureReason::Error);
}

TEST_F(RemoteConfigTest, FileAddress) {
    const std::string file = dir.file("remote.json");
    test::writeFile(file, R"({"Admob_AppOpen_Id":"from-file","UseTestAds":"yes"})");
    // An address that is a plain path is read from disk through the same fetch and activate steps,
    // and the string "yes" reads as true.
    RemoteConfig& rc = make(file);
    http->setNetworkAvailable(false);  // a file needs no network
    EXPECT_EQ(fetchAndWait(rc).status, TaskStatus::Completed);
    EXPECT_TRUE(activateAndWait(rc));
    EXPECT_EQ(rc.getValue("Admob_AppOpen_Id").asString(), "from-file");
    EXPECT_TRUE(rc.getValue("UseTestAds").asBool());

    // The same config reads the file anew on its second fetch, so it meets the array now in place
    // of the object.
    test::writeFile(file, "[1,2]");
    LogCapture log;
    EXPECT_EQ(fetchAndWait(rc).status, TaskStatus::Faulted);
    EXPECT_EQ(log.count("remote config: fetch from " + file + " failed: the answer is an array"),
              1);
}

TEST_F(RemoteConfigTest, MissingFileIsAnErrorNamingThePath) {
    const std::string file = dir.file("nowhere.json");
    RemoteConfig& rc = make(file);
    LogCapture log;
    EXPECT_EQ(fetchAndWait(rc).status, TaskStatus::Faulted);
    EXPECT_EQ(rc.fetchInfo().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_EQ(log.count("cannot open " + file), 1);
}

TEST_F(RemoteConfigTest, NoAddressIsAnError) {
    RemoteConfig& rc = make("");
    LogCapture log;
    EXPECT_EQ(fetchAndWait(rc).status, TaskStatus::Faulted);
    EXPECT_EQ(log.count("no remote configuration address"), 1);
}

// The game's own file reads as a configuration; which keys it holds the ads' tests check.
TEST_F(RemoteConfigTest, TheShippedConfigurationReadsAsAdUnitIds) {
    // The path starts from the source folder the build defines, so the test does not depend on the
    // directory it is run from.
    RemoteConfig& rc = make(std::string(BUSWAY_SOURCE_DIR) + "/assets/remote_config.json");
    ASSERT_EQ(fetchAndWait(rc).status, TaskStatus::Completed);
    ASSERT_TRUE(activateAndWait(rc));
    for (const char* key :
         {"Admob_Banner_ANDROID_0", "Admob_Interstitial_ANDROID_0", "Admob_Rewarded_ANDROID_0",
          "Admob_RewardedInterstital_ANDROID_0", "Admob_AppOpen_ANDROID"}) {
        EXPECT_TRUE(rc.getValue(key).asString().starts_with("ca-app-pub-")) << key;
    }
}

// With a maximum age of 3600 s, a fetch 100 s old is reused and still reports Completed, while an
// age of 0 always asks. The last step is 3601 s after the second request, just too old, so it
// makes the third.
TEST_F(RemoteConfigTest, RecentFetchIsReusedWithinTheCacheAge) {
    RemoteConfig& rc = makeHttp();
    ASSERT_EQ(fetchAndWait(rc, 0).status, TaskStatus::Completed);
    clock.advance(100);
    EXPECT_EQ(fetchAndWait(rc, 3600).status, TaskStatus::Completed);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(fetchAndWait(rc, 0).status, TaskStatus::Completed);
    EXPECT_EQ(hits, 2);
    clock.advance(3601);
    EXPECT_EQ(fetchAndWait(rc, 3600).status, TaskStatus::Completed);
    EXPECT_EQ(hits, 3);
}

TEST_F(RemoteConfigTest, ActivatedValuesAreCachedForTheNextLaunch) {
    {
        RemoteConfig& first = makeHttp();
        ASSERT_EQ(fetchAndWait(first).status, TaskStatus::Completed);
        ASSERT_TRUE(activateAndWait(first));
        ASSERT_TRUE(test::pumpUntil([&] { return std::filesystem::exists(cachePath); }));
    }
    config.reset();
    // The file existing does not prove that its writing has ended, so the client is shut down
    // before the next config reads it.
    http->shutdown();  // finishes the cache write, as at game exit
    http.reset();

    // The cache is loaded while the config is being made, so the capture has to be in place before
    // that.
    LogCapture log;
    RemoteConfig& second = makeHttp();
    EXPECT_EQ(second.getValue("Admob_Banner_Id").asString(), "remote-banner");
    EXPECT_EQ(second.getValue("Admob_Banner_Id").source(), ConfigValueSource::Remote);
    EXPECT_DOUBLE_EQ(second.getValue("Ratio").asDouble(), 0.75);
    EXPECT_TRUE(second.keys().contains("OnlyRemote"));
    // Cached values do not count as a fetch: the new config reports no success and a fetch time of
    // 0 although its values are Remote.
    EXPECT_EQ(second.fetchInfo().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(second.fetchInfo().lastFetchFailureReason, FetchFailureReason::Invalid);
    EXPECT_DOUBLE_EQ(second.fetchInfo().lastFetchTime, 0.0);
    EXPECT_EQ(log.count("cached values loaded from " + cachePath), 1);
    EXPECT_EQ(hits, 1);
}

TEST_F(RemoteConfigTest, DamagedCacheIsReportedAndIgnored) {
    // The text breaks off inside a string, as a half-written file would.
    test::writeFile(cachePath, "{\"format\":1,\"values\":{\"Admob_Banner_Id\":\"ca-");
    LogCapture log;
    RemoteConfig& rc = makeHttp();
    EXPECT_EQ(log.count("remote config: cache " + cachePath + " is damaged"), 1);
    EXPECT_TRUE(rc.keys().empty());

    ASSERT_EQ(fetchAndWait(rc).status, TaskStatus::Completed);
    ASSERT_TRUE(activateAndWait(rc));
    // Waits for the cache write to finish, so that reading the file back shows the new values in
    // place of the damaged text.
    http->shutdown();
    EXPECT_EQ(readConfigCache(cachePath).values.at("Admob_Banner_Id"), "remote-banner");
}

TEST_F(RemoteConfigTest, AnswerForADestroyedConfigIsDropped) {
    hold();
    auto called = std::make_shared<bool>(false);
    makeHttp().fetch(0, [called](const TaskResult&) { *called = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return hits == 1; }));
    config.reset();
    released = true;
    // That a callback does not come cannot be waited for, so the released answer gets 0.2 s to
    // arrive and be dropped.
    test::pumpFor(0.2);
    EXPECT_FALSE(*called);
}

// Both fetches wait on the same config, and the first callback destroys it. The second must still
// be called, so delivering completions may not rely on the config being alive.
TEST_F(RemoteConfigTest, ACompletionMayDestroyTheConfig) {
    RemoteConfig& rc = makeHttp();
    auto calls = std::make_shared<int>(0);
    rc.fetch(0, [this, calls](const TaskResult&) {
        ++*calls;
        config.reset();
    });
    rc.fetch(0, [calls](const TaskResult&) { ++*calls; });
    ASSERT_TRUE(test::pumpUntil([&] { return *calls == 2; }));
}

TEST_F(RemoteConfigTest, ShutdownCancelsTheFetchInFlight) {
    hold();
    RemoteConfig& rc = makeHttp();
    auto inFlight = startFetch(rc);
    ASSERT_TRUE(test::pumpUntil([&] { return hits == 1; }));
    rc.shutdown();
    // The server is still holding its answer here, so the completion comes from the shutdown and
    // not from the network.
    ASSERT_TRUE(test::pumpUntil([&] { return inFlight->has_value(); }));
    EXPECT_EQ((*inFlight)->status, TaskStatus::Cancelled);
    released = true;
    // A fetch after shutdown is answered too, as Cancelled, so a caller is never left waiting.
    EXPECT_EQ(fetchAndWait(rc).status, TaskStatus::Cancelled);
}

// Here the client is shut down and the config is not. The task says Cancelled, while the fetch
// info records a Failure and no request goes out.
TEST_F(RemoteConfigTest, AFetchCancelledByTheClientShuttingDownReportsCancelled) {
    RemoteConfig& rc = makeHttp();
    http->shutdown();
    const TaskResult r = fetchAndWait(rc);
    EXPECT_EQ(r.status, TaskStatus::Cancelled);
    EXPECT_EQ(rc.fetchInfo().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(hits, 0);
}

}  // namespace
}  // namespace bw
