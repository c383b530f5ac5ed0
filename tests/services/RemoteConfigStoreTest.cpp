/*
 * Runs the remote config store against a loopback HTTP server and checks its launch sequence, key
 * lookups, failure handling and scene records. The launch helper starts the world, gives the store
 * two defaults and counts both notifications; most tests then begin the sequence with
 * CheckInitilization and pump frames until a count or a log line shows the answer. Server replies
 * must be set before the fetch they are meant for. The log is part of the behaviour under test, so
 * its exact texts matter.
 */
#include "ServicesFixture.h"
#include "support/LoopbackConfigServer.h"

namespace bw::test {
namespace {

class RemoteConfigStore : public ServicesFixture {
  protected:
    // Prepares the store without fetching through CheckInitilization, so a test can still change
    // the flag or the server first. The records are raw JSON placed in the scene, and must form an
    // array.
    void launch(const std::string& address, const std::string& records = "[]") {
        start(address, "available", "true", records);
        store().dict = {{"Admob_Banner_Id", DefaultValue("default-banner")},
                        {"Admob_AppOpen_Id", DefaultValue("default-open")}};
        // CheckInitilization does nothing without this flag, which SetUp turns off.
        AdmobManager::DictUpdated = true;
        updated = 0;
        failed = 0;
        // SetUp clears both subscriber lists, so launching again for another case does not count a
        // notification twice.
        FirebaseRemoteConfigHandler::RemoteConfigUpdated.subscribe([this] { ++updated; });
        FirebaseRemoteConfigHandler::RemoteConfigureFailed.subscribe([this] { ++failed; });
    }
    int updated = 0;
    int failed = 0;
    LoopbackConfigServer server;
};

TEST_F(RemoteConfigStore, LaunchSequenceSetsDefaultsFetchesActivatesAndTellsListeners) {
    LogCapture log;
    launch(server.url());
    store().CheckInitilization();
    store().CheckInitilization();  // a second call runs no second sequence
    EXPECT_TRUE(store().initialized) << "set at once, not when the defaults are set";
    ASSERT_TRUE(pumpUntil([&] { return updated > 0; }));
    // The wait ends at the first notification; ten more frames would reveal a second one from the
    // repeated CheckInitilization call.
    pumpFrames(10);
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(server.requests.load(), 1);
    EXPECT_EQ(log.countExact("Fetching data..."), 1);
    EXPECT_EQ(log.countExact("Fetch completed successfully!"), 1);
    EXPECT_TRUE(log.contains("Remote data loaded and ready (last fetch time "));
    // Values read back: the server's, and the defaults where it had none.
    EXPECT_EQ(store().AddOrUpdateKey("Admob_Banner_Id", "caller", DefaultValue("d")),
              "ca-app-pub-1/banner");
    EXPECT_EQ(log.countExact("Already have this key: Admob_Banner_Id"), 1);
    EXPECT_EQ(store().AddOrUpdateKey("Admob_AppOpen_Id", "caller", DefaultValue("d")),
              "default-open");
    // The result 0.75 matches neither argument, 1 nor 2, so it can only come from the fetched
    // data.
    EXPECT_DOUBLE_EQ(store().AddOrUpdateKey_Number("Volume", 1, 2), 0.75);
    EXPECT_TRUE(store().AddOrUpdateKey_Bool("Enabled", false, false));
}

TEST_F(RemoteConfigStore, AFetchedKeyThatNothingAsksForIsReportedOnce) {
    LogCapture log;
    server.body = R"({"Admob_Banner_Id": "ca-app-pub-1/banner", "Admob_Baner_ANDROID_0": "typo"})";
    // Flag counts as asked for because a scene record names it, and the banner key because it is
    // in the dictionary. That leaves the misspelt key as the single one to report.
    launch(server.url(),
           R"([{"key": "Flag", "value": "true", "defaultvalue": "false", "valueType": 2}])");
    store().CheckInitilization();
    ASSERT_TRUE(pumpUntil([&] { return updated > 0; }));
    const std::string line = "Remote Config has a key that nothing asked for: ";
    // Counting the bare prefix shows that no other key was reported; the next check shows which
    // one was.
    EXPECT_EQ(log.count(line), 1);
    EXPECT_EQ(log.count(line + "Admob_Baner_ANDROID_0"), 1);
    FirebaseRemoteConfigHandler::FetchDataAsync();  // a later fetch says nothing new
    ASSERT_TRUE(pumpUntil([&] { return updated > 1; }));
    EXPECT_EQ(log.count(line), 1);
}

TEST_F(RemoteConfigStore, NothingRunsWithoutTheManagersDictionaryFlag) {
    launch(server.url());
    AdmobManager::DictUpdated = false;
    store().CheckInitilization();
    pumpFrames(20);
    EXPECT_FALSE(store().initialized);
    EXPECT_EQ(server.requests.load(), 0);
}

// Registration is asynchronous, so the first call can return just the caller's value. Once the key
// is registered its own default wins: the later call gives "its default", not "other" or "x".
TEST_F(RemoteConfigStore, AnUnknownKeyReturnsTheCallersValueAndIsRegisteredWithItsDefault) {
    LogCapture log;
    launch(server.url());
    EXPECT_EQ(store().AddOrUpdateKey("New_Key", "caller value", DefaultValue("its default")),
              "caller value");
    ASSERT_TRUE(pumpUntil([&] { return log.contains("Key added to Remote Config: New_Key"); }));
    EXPECT_EQ(updated, 0) << "these fetches never raise the notifications";
    EXPECT_EQ(store().AddOrUpdateKey("New_Key", "other", DefaultValue("x")), "its default");
    EXPECT_DOUBLE_EQ(store().AddOrUpdateKey_Number("New_Number", 5, 9), 5);
}

// One server reply (status, retryAfter, body) and the log line its failure must produce.
struct FailureCase {
    const char* what;
    int status;
    const char* retryAfter;
    const char* body;
    const char* line;
};

TEST_F(RemoteConfigStore, FailedFetchesRaiseTheFailureNotificationAndTheirLine) {
    // The last two replies have status 200: a successful status is not enough, as the body must
    // parse and be a JSON object.
    const FailureCase cases[] = {
        {"server error", 500, "", "{}", "****************Fetch failed for unknown reason*********"},
        {"throttled", 429, "30", "", "*****Fetch throttled until ****"},
        {"torn body", 200, "", R"({"Admob_Banner_Id": "ca-app)",
         "****************Fetch failed for unknown reason*********"},
        {"not an object", 200, "", "[1, 2]",
         "****************Fetch failed for unknown reason*********"},
    };
    for (const auto& c : cases) {
        SetUp();
        // The server outlives each pass, so all three reply fields are set every time; otherwise
        // the 429 case's retryAfter would carry over.
        server.status = c.status;
        server.retryAfter = c.retryAfter;
        server.body = c.body;
        LogCapture log;
        launch(server.url());
        store().CheckInitilization();
        ASSERT_TRUE(pumpUntil([&] { return failed > 0; })) << c.what;
        EXPECT_EQ(updated, 0) << c.what;
        EXPECT_TRUE(log.contains("Fetch encountered an error.")) << c.what;
        // In the torn body case the reply holds the start of a banner value, yet the default is
        // returned, so nothing is taken from a partial body.
        EXPECT_TRUE(log.contains(c.line)) << c.what;
        // The defaults stand.
        EXPECT_EQ(store().AddOrUpdateKey("Admob_Banner_Id", "x", DefaultValue("y")),
                  "default-banner")
            << c.what;
        TearDown();
    }
}

TEST_F(RemoteConfigStore, APendingFetchLogsOnlyItsLine) {
    LogCapture log;
    // Holds the answer back long enough for the completion below to be called while the fetch is
    // still in flight.
    server.delayMs = 600;
    launch(server.url());
    store().AddOrUpdateKey("Slow_Key", "v", DefaultValue("d"));  // puts a fetch in flight
    // Waiting for the request to reach the server makes sure that the fetch has really begun.
    ASSERT_TRUE(pumpUntil([&] { return server.requests.load() > 0; }));
    // Called by hand with a completed task: the store goes by the state of the fetch, not the
    // task's status alone, so neither notification is raised.
    FirebaseRemoteConfigHandler::FetchComplete(TaskResult{TaskStatus::Completed, {}});
    EXPECT_TRUE(log.contains("Latest Fetch call still pending"));
    EXPECT_FALSE(log.contains("Remote data loaded and ready"));
    EXPECT_EQ(updated, 0);
    EXPECT_EQ(failed, 0);
}

TEST_F(RemoteConfigStore, SceneRecordsAreRegisteredAndBadOnesSkippedWithTheirMessage) {
    LogCapture log;
    launch(server.url(), R"([
        {"key": "Admob_Banner_Id", "value": "v1", "defaultvalue": "d1", "valueType": 0},
        {"key": "Count", "value": "1.5", "defaultvalue": "2", "valueType": 1},
        {"key": "Count2", "value": " -7 ", "defaultvalue": "+3", "valueType": 1},
        {"key": "Flag", "value": "yes", "defaultvalue": "false", "valueType": 2},
        {"key": "Flag2", "value": " TRUE ", "defaultvalue": "False", "valueType": 2},
        {"key": "Flag3", "value": "maybe", "defaultvalue": "never", "valueType": 2},
        {"key": "Odd", "value": "odd", "defaultvalue": "", "valueType": 9}
    ])");
    store().CheckInitilization();
    // This text belongs to the last record, so the earlier ones have been processed by the time it
    // appears.
    ASSERT_TRUE(pumpUntil([&] { return log.contains("Processed value: odd"); }));
    // The one bad number is "1.5": numbers here are whole, while the spaces in " -7 " and the sign
    // in "+3" are accepted.
    EXPECT_EQ(
        log.countExact("Value is not a valid number at FirebaseRemoteConfigHandler+remoteData"), 1);
    EXPECT_EQ(
        log.countExact("Value is not a valid Boolean at FirebaseRemoteConfigHandler+remoteData"), 3)
        << "Flag's value, then both of Flag3's texts, each with its own message";
    EXPECT_EQ(log.countExact("Unknown value type."), 1);
    // Each value is logged as processed even when it was rejected as a number, a Boolean or an
    // unknown type.
    for (const char* v : {"v1", "1.5", " -7 ", "yes", " TRUE ", "maybe", "odd"}) {
        EXPECT_EQ(log.countExact(std::string("Processed value: ") + v), 1) << v;
    }
    EXPECT_EQ(log.countExact("Already have this key: Admob_Banner_Id"), 1);
    // Surrounding spaces and letter case do not matter for Booleans, so " TRUE " with default
    // "False" is registered, while one unreadable text is enough to skip a record.
    ASSERT_TRUE(pumpUntil([&] { return log.contains("Key added to Remote Config: Flag2"); }));
    EXPECT_TRUE(log.contains("Key added to Remote Config: Count2"));
    EXPECT_FALSE(log.contains("Key added to Remote Config: Count\n"));
    EXPECT_FALSE(log.contains("Key added to Remote Config: Flag3"));
}

TEST_F(RemoteConfigStore, AnEmptyRecordListDoesNothing) {
    LogCapture log;
    launch(server.url());
    // Called directly, as launch passes an empty array when no records are given.
    store().LoadManual_RemoteData();
    EXPECT_FALSE(log.contains("Processed value: "));
}

}  // namespace
}  // namespace bw::test
