/*
 * Runs the backend behind configureBackend() against temporary folders and loopback HTTP servers.
 * A fixture test adjusts the shared settings, configures the global backend from them, calls its
 * services and then checks answers, server input or the files left in the data folder. Answers are
 * awaited by pumping the main-thread queue, and the backend is shut down before the files written
 * at shutdown are read. The last two tests need no running backend and check only how addresses
 * and paths follow from the settings.
 */
#include "platform/backend/Backend.h"

#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "BackendTestSupport.h"
#include "platform/core/Log.h"

namespace bw {
namespace {

using Json = nlohmann::json;

class BackendTest : public ::testing::Test {
  protected:
    // Only fills in the settings and writes the asset file. Each test calls configureBackend()
    // itself, after changing the fields it is about.
    void SetUp() override {
        std::filesystem::create_directories(assets.path() / "config");
        test::writeFile(assets.file("config/remote.json"),
                        R"({"Admob_Banner_Id":"banner-from-assets","UseTestAds":"true"})");
        // The "save" folder is not created here, so tests that read files back also depend on the
        // backend making it.
        settings.dataDir = (data.path() / "save").string();
        settings.assetsDir = assets.path().string();
        settings.remoteConfigAddress = "config/remote.json";
        settings.clock = clock.clock();
        // Short back-offs keep retries well inside the 10 seconds that pumpUntil() waits by
        // default.
        settings.upload.initialBackoffSeconds = 0.02;
        settings.upload.maxBackoffSeconds = 0.1;
    }

    // The backend is global, so it is taken down even when an ASSERT left the test early. The
    // drain then runs what is still queued, so that no callback is left over for the next test.
    // The temporary folders are members and still exist while the shutdown writes its files.
    void TearDown() override {
        shutdownBackend();
        mainThreadQueue().drain();
    }

    // Reads the file as it stands, so callers flush first. Parsing does not throw: a broken line
    // becomes a discarded value and still counts in the size.
    std::vector<Json> eventLines() {
        std::vector<Json> out;
        for (const auto& line : test::readLines(analyticsFilePath(settings))) {
            out.push_back(Json::parse(line, nullptr, false));
        }
        return out;
    }

    test::TempDir data;
    test::TempDir assets;
    test::FakeClock clock;
    BackendSettings settings;
};

TEST_F(BackendTest, ConfiguredServicesWorkTogether) {
    settings.dependencyStatus = "UnavailableUpdating";
    Backend& b = configureBackend(settings);
    EXPECT_EQ(&b, &backend());

    // The answer lives in shared memory captured by value, because a failed ASSERT can leave the
    // test before the callback has run. A late callback then still has a valid place to write to.
    auto status = std::make_shared<std::optional<DependencyStatus>>();
    backend().checkAndFixDependencies([status](DependencyStatus s) { *status = s; });
    ASSERT_TRUE(test::pumpUntil([&] { return status->has_value(); }));
    EXPECT_EQ(**status, DependencyStatus::UnavailableUpdating);

    backend().analytics().setAnalyticsCollectionEnabled(true);
    backend().analytics().logEvent("Level Complete: ", {{"4", "1"}});
    backend().gameAnalytics().initialize();
    backend().gameAnalytics().addAdEvent(GameAdAction::Show, GameAdType::RewardedVideo, "ADMOB",
                                         " RewardedInterstitialAdId x");
    backend().flush();
    const auto lines = eventLines();
    // Both services write to the same file, so the two lines must appear in the order of the
    // calls.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["service"], "firebase");
    EXPECT_EQ(lines[0]["name"], "Level Complete: ");
    EXPECT_EQ(lines[1]["service"], "gameanalytics");

    auto fetched = std::make_shared<std::optional<TaskResult>>();
    backend().remoteConfig().fetch(0, [fetched](const TaskResult& r) { *fetched = r; });
    ASSERT_TRUE(test::pumpUntil([&] { return fetched->has_value(); }));
    ASSERT_EQ((*fetched)->status, TaskStatus::Completed) << (*fetched)->error;
    // The value is read only after activate(), the step that puts a completed fetch into use.
    backend().remoteConfig().activate();
    EXPECT_EQ(backend().remoteConfig().getValue("Admob_Banner_Id").asString(),
              "banner-from-assets");

    shutdownBackend();  // flushes the cache write
    EXPECT_EQ(readConfigCache(remoteConfigCachePath(settings)).values.at("Admob_Banner_Id"),
              "banner-from-assets");
}

TEST_F(BackendTest, ANewLaunchStartsFromTheCachedConfiguration) {
    configureBackend(settings);
    // Activation happens inside the fetch callback, so the wait below looks for a fetched key and
    // not for the end of the fetch.
    backend().remoteConfig().fetch(0,
                                   [](const TaskResult&) { backend().remoteConfig().activate(); });
    ASSERT_TRUE(
        test::pumpUntil([&] { return backend().remoteConfig().keys().contains("UseTestAds"); }));
    shutdownBackend();

    // The asset no longer holds any values and the second launch does not fetch, so the banner id
    // can come only from the cache of the first launch.
    test::writeFile(assets.file("config/remote.json"), "{}");
    configureBackend(settings);
    EXPECT_EQ(backend().remoteConfig().getValue("Admob_Banner_Id").asString(),
              "banner-from-assets");
}

// An ad server that holds its answer must not hold up remote configuration behind it.
TEST_F(BackendTest, ASlowHostDelaysOnlyItsOwnRequests) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    test::LoopbackServer slow;
    // Holds the answer for at most 500 x 10 ms = 5 s. That is longer than the 3 s the fetch is
    // given below, yet it still ends if the test stops before setting release.
    slow.server().Get("/ad", [release](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 500 && !*release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("{}", "application/json");
    });
    slow.start();
    test::LoopbackServer config;
    config.server().Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"UseTestAds":"true"})", "application/json");
    });
    config.start();
    settings.remoteConfigAddress = config.url("/config");
    configureBackend(settings);

    auto adAnswered = std::make_shared<std::atomic<bool>>(false);
    HttpRequest ad;
    ad.url = slow.url("/ad");
    backend().http().send(ad, [adAnswered](const HttpResponse&) { *adAnswered = true; });
    auto fetched = std::make_shared<std::optional<TaskResult>>();
    backend().remoteConfig().fetch(0, [fetched](const TaskResult& r) { *fetched = r; });
    EXPECT_TRUE(test::pumpUntil([&] { return fetched->has_value(); }, 3.0))
        << "the fetch waited behind the ad request";
    // Shows that the fetch really overtook the ad request and did not simply finish after a quick
    // answer.
    EXPECT_FALSE(*adAnswered) << "the ad server was still holding its answer";
    *release = true;
    EXPECT_TRUE(test::pumpUntil([&] { return adAnswered->load(); }));
}

TEST_F(BackendTest, EventsGoToTheCollectorAsWrittenToTheFile) {
    // The handler runs on a thread of the server, so received is touched only under this mutex.
    std::mutex mutex;
    std::vector<Json> received;
    test::LoopbackServer collector;
    collector.server().Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        for (const auto& e : Json::parse(req.body))
            received.push_back(e);
        res.status = 200;
    });
    collector.start();
    settings.analyticsCollectorAddress = collector.url("/events");
    configureBackend(settings);
    ASSERT_NE(backend().uploader(), nullptr);

    backend().analytics().setAnalyticsCollectionEnabled(true);
    for (const char* name : {"e0", "e1", "e2"})
        backend().analytics().logEvent(name);
    // Counts events and not requests, since the three may arrive in one batch or in several.
    ASSERT_TRUE(test::pumpUntil([&] {
        std::lock_guard lock(mutex);
        return received.size() == 3;
    }));
    backend().flush();
    std::lock_guard lock(mutex);
    // Compares whole JSON values in order, so a changed field, a lost event or a swapped pair
    // would fail here.
    EXPECT_EQ(received, eventLines());
    shutdownBackend();
    collector.stop();
}

TEST_F(BackendTest, EventsLoggedOfflineAreUploadedAfterTheNextLaunch) {
    // The port is bound without a listener, so uploads are refused while the address stays
    // reserved for the collector started later.
    test::ReservedPort port;
    settings.analyticsCollectorAddress = port.url("/events");
    configureBackend(settings);
    backend().analytics().setAnalyticsCollectionEnabled(true);
    backend().analytics().logEvent("offline");
    backend().flush();
    // Leaves time for an upload attempt to be refused; the back-off starts at 0.02 s.
    test::pumpFor(0.05);
    shutdownBackend();
    ASSERT_EQ(test::readLines(analyticsOutboxPath(settings)).size(), 1u);

    // Must come before collector.start(), which binds the same port number.
    port.release();
    std::atomic<int> received{0};
    test::LoopbackServer collector;
    collector.server().Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
        received += static_cast<int>(Json::parse(req.body).size());
        res.status = 200;
    });
    collector.start(port.port());
    configureBackend(settings);
    // The second launch logs nothing itself, so the one event received must come from the outbox.
    ASSERT_TRUE(test::pumpUntil([&] { return received == 1; }));
    shutdownBackend();
    collector.stop();
}

TEST_F(BackendTest, ACollectorAddressThatIsNotAUrlIsReported) {
    settings.analyticsCollectorAddress = "collector.example.com/events";
    // Created before configureBackend(), because the message is logged during that call.
    LogCapture log;
    configureBackend(settings);
    EXPECT_EQ(backend().uploader(), nullptr);
    EXPECT_EQ(log.count("'collector.example.com/events' is not an http:// or https:// URL"), 1);
}

TEST_F(BackendTest, UsedBeforeConfigurationStartsWithDefaults) {
    // Makes sure that no backend exists, so the backend() call below has to create one from
    // default settings.
    shutdownBackend();
    LogCapture log;
    Backend& b = backend();
    EXPECT_EQ(log.count("used before configureBackend()"), 1);
    EXPECT_TRUE(b.settings().dataDir.empty());
    // A second call returns the same object, and the warning count stays at 1.
    EXPECT_EQ(&backend(), &b);
    EXPECT_EQ(log.count("used before configureBackend()"), 1);
}

TEST(BackendAddresses, RemoteConfigAddressResolution) {
    BackendSettings s;
    s.assetsDir = "/game/assets";
    const std::pair<const char*, const char*> cases[] = {
        {"https://config.example.com/busway", "https://config.example.com/busway"},
        {"HTTP://config.example.com/x", "HTTP://config.example.com/x"},
        {"remote_config.json", "/game/assets/remote_config.json"},
        {"sub/dir/rc.json", "/game/assets/sub/dir/rc.json"},
        {"/etc/busway/rc.json", "/etc/busway/rc.json"},
        {"file:///srv/rc.json", "/srv/rc.json"},
        {"file://rc.json", "/game/assets/rc.json"},
        {"ftp://host/rc.json", "ftp://host/rc.json"},
        {"", ""},
    };
    for (const auto& [address, expected] : cases) {
        s.remoteConfigAddress = address;
        EXPECT_EQ(resolveRemoteConfigAddress(s), expected) << address;
    }
}

TEST(BackendAddresses, DataFilesLiveInTheDataDir) {
    BackendSettings s;
    // Without a data folder the path is empty, not a bare file name that would land in the working
    // folder.
    EXPECT_EQ(analyticsFilePath(s), "");
    s.dataDir = "/save";
    EXPECT_EQ(analyticsFilePath(s), "/save/analytics.jsonl");
    EXPECT_EQ(remoteConfigCachePath(s), "/save/remote_config_cache.json");
    EXPECT_EQ(analyticsOutboxPath(s), "/save/analytics_outbox.jsonl");
}

}  // namespace
}  // namespace bw
