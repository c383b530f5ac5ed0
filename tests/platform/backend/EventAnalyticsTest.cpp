/*
 * Checks the lines that EventAnalytics and GameAnalytics write through a shared AnalyticsSink, and
 * how the sink copes with trouble. An event goes from a service into the sink's queue and from
 * there to the file on a writer of its own, so tests call flush() before they read. The fixture
 * tests look at the content of the lines, such as order, session, user properties and escaping.
 * The others build their own sink to force rotation, an unwritable path, a full disk or a full
 * queue.
 */
#include "platform/backend/EventAnalytics.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "BackendTestSupport.h"
#include "platform/backend/GameAnalytics.h"
#include "platform/core/Log.h"

namespace bw {
namespace {

using Json = nlohmann::json;

class EventsFile : public ::testing::Test {
  protected:
    // Flushes first, so that events logged before the call are in the file. A line that is not
    // JSON is reported with its text but kept in the result, so the counts stay true.
    std::vector<Json> lines() {
        sink->flush();
        std::vector<Json> parsed;
        for (const auto& line : test::readLines(path)) {
            Json json = Json::parse(line, nullptr, false);
            EXPECT_FALSE(json.is_discarded()) << "not JSON: " << line;
            parsed.push_back(json);
        }
        return parsed;
    }

    // Builds the expected params as an array of [name, value] pairs. A Json object would sort its
    // keys, and the order is part of what the tests check.
    static Json params(std::initializer_list<std::pair<const char*, const char*>> list) {
        Json out = Json::array();
        for (const auto& [n, v] : list)
            out.push_back({n, v});
        return out;
    }

    // The order of these members matters. The path needs the folder, the sink needs the path, and
    // both services hold on to the sink. Destruction runs the other way round, so the sink is gone
    // before its folder is removed.
    test::TempDir dir;
    std::string path = dir.file("analytics.jsonl");
    test::FakeClock clock;
    std::unique_ptr<AnalyticsSink> sink =
        std::make_unique<AnalyticsSink>(AnalyticsSinkOptions{path, {}, 100000});
    EventAnalytics analytics{*sink, clock.clock()};
    GameAnalytics game{*sink, clock.clock()};
};

TEST_F(EventsFile, EventsWhileCollectionIsOffAreDropped) {
    // Collection is off until it is switched on, so the two events that follow leave no line.
    EXPECT_FALSE(analytics.analyticsCollectionEnabled());
    analytics.logEvent("MainMenu");
    analytics.logEvent("Level Complete: ", {{"3", "1"}});
    EXPECT_TRUE(lines().empty());

    analytics.setAnalyticsCollectionEnabled(true);
    analytics.logEvent("Garage");
    // Switching off affects later events only: "Garage" was accepted before and is still written,
    // although the flush comes afterwards.
    analytics.setAnalyticsCollectionEnabled(false);
    analytics.logEvent("HOME");

    const auto written = lines();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]["name"], "Garage");
}

TEST_F(EventsFile, LineCarriesTimeSessionServiceNameAndParamsInOrder) {
    analytics.setAnalyticsCollectionEnabled(true);
    analytics.logEvent("MainMenu");
    // Moves the time from 1'700'000'000.25 to 1'700'000'001.75. Both values are exact in a double,
    // so the comparison below does not suffer from rounding.
    clock.advance(1.5);
    analytics.logEvent("Level Failed: ", {{"12", "1"}, {"zeta", "last"}, {"alpha", "after"}});

    const auto written = lines();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]["service"], "firebase");
    EXPECT_EQ(written[0]["name"], "MainMenu");
    // An event without parameters still carries an empty array, so readers find the key on both
    // lines.
    EXPECT_EQ(written[0]["params"], Json::array());
    EXPECT_DOUBLE_EQ(written[0]["time"].get<double>(), 1'700'000'000.25);
    EXPECT_DOUBLE_EQ(written[1]["time"].get<double>(), 1'700'000'001.75);
    // "zeta" stays ahead of "alpha", which shows that params are not sorted by name.
    EXPECT_EQ(written[1]["params"], params({{"12", "1"}, {"zeta", "last"}, {"alpha", "after"}}));
    EXPECT_FALSE(written[0]["session"].get<std::string>().empty());
    EXPECT_EQ(written[0]["session"], written[1]["session"]);
    EXPECT_EQ(written[1]["session"], analytics.sessionId());
    // The key is left out as long as no user property is set.
    EXPECT_FALSE(written[0].contains("user"));
}

TEST_F(EventsFile, NamesAndTextsArePassedUnchanged) {
    // Each text serves as event name, parameter name and parameter value. A newline has to be
    // escaped, since a raw one would split the event over two lines and spoil the count below.
    const std::string texts[] = {
        "Mode: ",
        "Ad Action = Show",
        "say \"hi\"",
        "back\\slash",
        "tab\tand\nnewline",
        "Bus \xC3\xBC\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x8C",  // ü é € and a bus
        "",
        std::string(300, 'L'),  // long names are not shortened
    };
    analytics.setAnalyticsCollectionEnabled(true);
    for (const auto& text : texts)
        analytics.logEvent(text, {{text, text}});
    const auto written = lines();
    ASSERT_EQ(written.size(), std::size(texts));
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i]["name"], texts[i]);
        ASSERT_EQ(written[i]["params"].size(), 1u);
        // Within a pair, index 0 is the parameter name and index 1 its value.
        EXPECT_EQ(written[i]["params"][0][0], texts[i]);
        EXPECT_EQ(written[i]["params"][0][1], texts[i]);
    }
}

TEST_F(EventsFile, InvalidUtf8StillMakesAValidLine) {
    analytics.setAnalyticsCollectionEnabled(true);
    // Neither 0xFF nor 0xFE can occur in UTF-8, and 0xC3 is the start of a two-byte character
    // without its second byte. Each of the two bad bytes in the name becomes one U+FFFD, which is
    // EF BF BD in UTF-8.
    analytics.logEvent("bad \xFF\xFE bytes", {{"p", "\xC3"}});
    const auto written = lines();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]["name"], "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes");
}

TEST_F(EventsFile, UserPropertiesGoWithLaterEvents) {
    analytics.setAnalyticsCollectionEnabled(true);
    analytics.logEvent("before");
    // Properties are taken at the time of logging: "before" has none, although its line may reach
    // the file after this call.
    analytics.setUserProperty(EventAnalytics::kUserPropertySignUpMethod, "Google");
    analytics.logEvent("after");
    analytics.setUserProperty(EventAnalytics::kUserPropertySignUpMethod, "Email");
    analytics.logEvent("changed");
    // Removing the last property makes the "user" key disappear again; it does not stay behind as
    // an empty object.
    analytics.clearUserProperty(EventAnalytics::kUserPropertySignUpMethod);
    analytics.logEvent("cleared");

    const auto written = lines();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_FALSE(written[0].contains("user"));
    EXPECT_EQ(written[1]["user"], (Json{{"sign_up_method", "Google"}}));
    EXPECT_EQ(written[2]["user"], (Json{{"sign_up_method", "Email"}}));
    EXPECT_FALSE(written[3].contains("user"));
}

TEST_F(EventsFile, SessionEndsAfterTheTimeoutWithoutEvents) {
    analytics.setAnalyticsCollectionEnabled(true);
    // The time-out is in seconds, here 1800. The gap from "a" to "b" is 1740 s and keeps the
    // session, while the gap from "b" to "c" is 1860 s and starts a new one.
    analytics.setSessionTimeoutDuration(30 * 60);
    analytics.logEvent("a");
    clock.advance(29 * 60);
    analytics.logEvent("b");
    clock.advance(31 * 60);
    analytics.logEvent("c");

    const auto written = lines();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0]["session"], written[1]["session"]);
    EXPECT_NE(written[1]["session"], written[2]["session"]);
}

TEST_F(EventsFile, RefusesANonsenseSessionTimeout) {
    LogCapture log;
    analytics.setSessionTimeoutDuration(120);
    // Zero and a negative value are refused with one message each, hence the count of 2, and the
    // earlier 120 stays in force.
    analytics.setSessionTimeoutDuration(0);
    analytics.setSessionTimeoutDuration(-5);
    EXPECT_DOUBLE_EQ(analytics.sessionTimeoutDuration(), 120);
    EXPECT_EQ(log.count("session time-out"), 2);
}

TEST_F(EventsFile, ManyThreadsLoggingLeaveOnlyWholeLines) {
    analytics.setAnalyticsCollectionEnabled(true);
    // Four threads with 500 events each give 2000 lines. The 200-byte padding makes the lines
    // long, so pieces of different events mixed together would be noticed.
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) {
                analytics.logEvent("thread " + std::to_string(t),
                                   {{"i", std::to_string(i)}, {"pad", std::string(200, 'p')}});
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    const auto written = lines();
    ASSERT_EQ(written.size(), size_t(kThreads * kEach));
    // Holds the index expected next from each thread. Lines of different threads may alternate
    // freely, but those of one thread must count 0, 1, 2 and so on.
    std::vector<int> next(kThreads, 0);
    for (const auto& line : written) {
        // "thread " is 7 characters long, so the number starts at position 7.
        const int t = std::stoi(line["name"].get<std::string>().substr(7));
        // Each thread's own events keep their order.
        EXPECT_EQ(line["params"][0][1], std::to_string(next[t]++));
    }
}

TEST_F(EventsFile, AppendsToAnExistingFile) {
    // The earlier line ends with a newline, so the appended event starts on a line of its own.
    test::writeFile(path, "{\"earlier\":true}\n");
    analytics.setAnalyticsCollectionEnabled(true);
    analytics.logEvent("later");
    const auto written = lines();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]["earlier"], true);
    EXPECT_EQ(written[1]["name"], "later");
    // Counts what this sink wrote, not the line that was there before.
    EXPECT_EQ(sink->linesWritten(), 1u);
}

// A game left running for days must not fill the disk with events: the file is rotated at its
// bound and only a few old ones are kept, each holding whole lines.
TEST(EventsFileBound, TheFileIsRotatedAtItsSizeKeepingAFewOldOnes) {
    test::TempDir dir;
    AnalyticsSinkOptions options;
    options.filePath = dir.file("analytics.jsonl");
    // Together with two old files this leaves room for far fewer than the 200 events logged, so
    // the oldest file has to be removed along the way.
    options.maxFileBytes = 2000;
    options.keepOldFiles = 2;
    AnalyticsSink sink(options);
    EventAnalytics analytics(sink);
    analytics.setAnalyticsCollectionEnabled(true);
    for (int i = 0; i < 200; ++i) {
        analytics.logEvent("e" + std::to_string(i));
        // Flushing at every tenth event keeps the batches small. A large batch could carry the
        // file well past its bound and break the size check below.
        if (i % 10 == 0) sink.flush();
    }
    sink.flush();
    std::size_t total = 0;
    // The empty suffix is the current file, ".1" and ".2" are the old ones that are kept; ".3"
    // must not appear.
    for (const char* suffix : {"", ".1", ".2"}) {
        const std::string file = options.filePath + suffix;
        // The current file is started with the next event after a turn-over.
        if (!*suffix && !std::filesystem::exists(file)) continue;
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        // A batch may carry it a little past the bound before it turns over.
        EXPECT_LT(std::filesystem::file_size(file), 2 * options.maxFileBytes) << file;
        for (const auto& line : test::readLines(file)) {
            EXPECT_FALSE(Json::parse(line, nullptr, false).is_discarded()) << line;
            ++total;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(options.filePath + ".3"));
    EXPECT_LT(total, 200u) << "the oldest were removed";
    // The count includes lines that were removed later together with their file.
    EXPECT_EQ(sink.linesWritten(), 200u);
}

TEST(EventsFileErrors, AnUnwritablePathIsReportedOnceAndLoggingGoesOn) {
    LogCapture log;
    test::TempDir dir;
    // A plain file stands where the folder would have to be. That makes opening fail for root as
    // well, whom missing permissions would not stop.
    test::writeFile(dir.file("blocker"), "a file, not a folder");
    const std::string path = dir.file("blocker/analytics.jsonl");
    AnalyticsSink sink({path, {}, 1000});
    EventAnalytics analytics(sink);
    analytics.setAnalyticsCollectionEnabled(true);
    // Each event is flushed separately, which gives the sink three occasions to fail, yet the
    // message may appear only once.
    for (int i = 0; i < 3; ++i) {
        analytics.logEvent("e");
        sink.flush();
    }
    EXPECT_EQ(log.count("cannot open events file " + path), 1);
    EXPECT_EQ(sink.linesWritten(), 0u);
}

// A disk with no room left for a while: the lines that could not be written wait and go in, in
// order, once there is room; one line says it failed and one that it works again.
TEST(EventsFileErrors, LinesKeptOutByAFullDiskAreWrittenOnceThereIsRoom) {
    LogCapture log;
    test::TempDir dir;
    const std::string path = dir.file("analytics.jsonl");
    AnalyticsSink sink({path, {}, 1000});
    EventAnalytics analytics(sink);
    analytics.setAnalyticsCollectionEnabled(true);
    // Flushing after each event makes the sink deal with them one at a time instead of in a single
    // batch.
    auto logSome = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            analytics.logEvent("e" + std::to_string(i));
            sink.flush();
        }
    };
    logSome(0, 3);
    ASSERT_EQ(sink.linesWritten(), 3u);
    // The file size limit of this process stands in for a full disk: writes past the file's
    // present size fail (with SIGXFSZ, ignored here, and EFBIG).
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ would end the test process; when it is ignored, the write
    // returns an error instead.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit full = saved;
    // Room for part of the next line only: the write of it is cut short.
    full.rlim_cur = std::filesystem::file_size(path) + 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    logSome(3, 8);
    // The limit holds for the whole process, so it is lifted before the checks, whose output may
    // itself go to a file.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous);
    // None of e3 to e7 counts as written while the limit is in force, and their five failures give
    // a single message.
    EXPECT_EQ(sink.linesWritten(), 3u);
    EXPECT_EQ(log.count("writing events file " + path + " failed"), 1);

    logSome(8, 9);
    // Three lines from before, the five that waited and e8 make 9.
    EXPECT_EQ(sink.linesWritten(), 9u);
    EXPECT_EQ(log.count("events file " + path + " is written again"), 1);
    std::vector<std::string> names;
    for (const auto& line : test::readLines(path)) {
        const Json j = Json::parse(line, nullptr, false);
        // A line that is not an object goes into the list with its text, so a failed comparison
        // shows the damage itself.
        names.push_back(j.is_object() ? j.value("name", "?") : "a damaged line: " + line);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8"}));
}

TEST(EventsFileErrors, WriterFallingBehindDropsWithOneWarning) {
    LogCapture log;
    test::TempDir dir;
    auto gate = std::make_shared<std::atomic<bool>>(false);
    auto entered = std::make_shared<std::atomic<bool>>(false);
    AnalyticsSinkOptions options;
    options.filePath = dir.file("analytics.jsonl");
    options.maxPending = 3;
    // A slow forward keeps the writer busy so that the queue fills up.
    options.forward = [gate, entered](const std::string&) {
        // Tells the test that the writer has arrived here; it then stays until the gate opens.
        entered->store(true);
        while (!gate->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    AnalyticsSink sink(options);
    EventAnalytics analytics(sink);
    analytics.setAnalyticsCollectionEnabled(true);
    analytics.logEvent("first");  // taken by the writer, which then blocks
    // From here on "first" is out of the queue and the writer is stuck, so the burst meets an
    // empty queue with room for exactly three events.
    ASSERT_TRUE(test::pumpUntil([&] { return entered->load(); }));
    for (int i = 0; i < 10; ++i)
        analytics.logEvent("burst");
    // The gate has to open before flush(), which would otherwise wait for a writer that cannot
    // move.
    gate->store(true);
    sink.flush();
    // Of the 10 burst events 3 fit into the queue and 7 are dropped. With "first" that makes 1 + 3
    // = 4 lines.
    EXPECT_EQ(sink.eventsDropped(), 7u);
    EXPECT_EQ(sink.linesWritten(), 4u);
    EXPECT_EQ(log.count("events behind"), 1);
}

TEST_F(EventsFile, GameAnalyticsDropsEventsBeforeInitializeWithOneWarning) {
    LogCapture log;
    // Two different kinds of event are dropped here, but they share a single warning.
    game.addAdEvent(GameAdAction::Show, GameAdType::Interstitial, "Admob", "<InterStitial>");
    game.addBusinessEvent("USD", 5, "Rewarded", "unit", "");
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(log.count("initialize() has not been called"), 1);

    game.initialize();
    // Only this event is written: those sent before initialize() are lost and not saved up for
    // later.
    game.addAdEvent(GameAdAction::Show, GameAdType::Interstitial, "Admob", "<InterStitial>");
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(log.count("initialize() has not been called"), 1);
}

TEST_F(EventsFile, GameAnalyticsLinesAreMarkedAsTheSecondService) {
    analytics.setAnalyticsCollectionEnabled(true);
    game.initialize();
    analytics.logEvent("Ad Action = Show", {{"label", ", RewardedInterstitial Ad Id = x"}});
    game.addAdEvent(GameAdAction::RewardReceived, GameAdType::RewardedVideo, "Admob",
                    "<RewardedAd>");
    // The negative amount is passed through and written as the text "-42"; the empty cart type
    // stays in the line as an empty value.
    game.addBusinessEvent("EUR", -42, "InterStitial ad id",
                          "ca-app-pub-3940256099942544/1033173712", "");

    const auto written = lines();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0]["service"], "firebase");
    EXPECT_EQ(written[1]["service"], "gameanalytics");
    EXPECT_EQ(written[1]["name"], "ad");
    // Enum values appear under their written names, and the params keep a fixed order that this
    // comparison also checks.
    EXPECT_EQ(written[1]["params"], params({{"action", "reward_received"},
                                            {"ad_type", "rewarded_video"},
                                            {"ad_network", "Admob"},
                                            {"placement", "<RewardedAd>"}}));
    EXPECT_EQ(written[2]["service"], "gameanalytics");
    EXPECT_EQ(written[2]["name"], "business");
    EXPECT_EQ(written[2]["params"], params({{"currency", "EUR"},
                                            {"amount", "-42"},
                                            {"item_type", "InterStitial ad id"},
                                            {"item_id", "ca-app-pub-3940256099942544/1033173712"},
                                            {"cart_type", ""}}));
    // The two services share the sink and the clock, but each has a session id of its own.
    EXPECT_NE(written[1]["session"], written[0]["session"]);
}

TEST(GameAnalyticsNames, EveryEnumValueHasItsOwnName) {
    // These names end up in the "action" and "ad_type" params of the ad lines, so changing one
    // changes the data that is written.
    const std::pair<GameAdAction, const char*> actions[] = {
        {GameAdAction::Clicked, "clicked"},
        {GameAdAction::Show, "show"},
        {GameAdAction::FailedShow, "failed_show"},
        {GameAdAction::RewardReceived, "reward_received"},
        {GameAdAction::Request, "request"},
        {GameAdAction::Loaded, "loaded"},
    };
    for (const auto& [action, name] : actions)
        EXPECT_EQ(gameAdActionName(action), name);
    const std::pair<GameAdType, const char*> types[] = {
        {GameAdType::Video, "video"},          {GameAdType::RewardedVideo, "rewarded_video"},
        {GameAdType::Playable, "playable"},    {GameAdType::Interstitial, "interstitial"},
        {GameAdType::OfferWall, "offer_wall"}, {GameAdType::Banner, "banner"},
        {GameAdType::AppOpen, "app_open"},
    };
    for (const auto& [type, name] : types)
        EXPECT_EQ(gameAdTypeName(type), name);
}

}  // namespace
}  // namespace bw
