/*
 * Runs busway headless with a script that logs an analytics event, then checks where the event
 * went: into the local analytics.jsonl, or to a PostHog collector on the loopback address. A
 * settings file written for each test chooses the service and its behaviour. The second test keeps
 * one data folder for all its runs, because the stored name and age, the install id and an event
 * not yet sent have to carry over from one run to the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "RunBusway.h"
#include "support/LoopbackAnalyticsServices.h"

namespace bw::test {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The long-lived logger takes events once the dependency check has answered.
TEST(ServicesRun, ALoggedEventReachesTheEventsFileOnlyWhenTheCheckSucceeds) {
    // The first wait gives the dependency check time to answer before the event is logged; the
    // second lets the event be written before the script ends the run.
    const char* script =
        "wait 0.5\n"
        "call Firebase FirebaseAnalyticsHandler.LogFirebaseEvent \"Scripted Event\"\n"
        "wait 0.1\n";
    struct Case {
        const char* status;
        bool sent;
    } cases[] = {{"available", true}, {"UnavailableMissing", false}};
    for (const auto& c : cases) {
        TempDir data;
        std::string config = data.file(
            "settings.toml", std::string("[backend]\ndependency_status = \"") + c.status + "\"\n");
        auto r = runBusway("--headless --data-dir " + quoteArg(data.str()) + " --config " +
                           quoteArg(config) + " --script " + quoteArg(data.file("s.txt", script)));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        // A missing file reads as empty text, so the case that sends nothing passes whether or not
        // the file was made.
        std::string events = readFile(data.str() + "/analytics.jsonl");
        EXPECT_EQ(events.find("\"name\":\"Scripted Event\"") != std::string::npos, c.sent)
            << c.status << ": " << events;
        bool failedLine =
            r.output.find("Could not resolve all Firebase dependencies: UnavailableMissing") !=
            std::string::npos;
        // Exactly one of the two signs may appear: the event in the file, or the failure line in
        // the output.
        EXPECT_EQ(failedLine, !c.sent) << r.output;
    }
}

// What a player typed into the profile stays on the machine: a whole run with PostHog as the
// collector sends the game's events under the anonymous install id and nothing else.
TEST(ServicesRun, ThePlayersNameAndAgeNeverLeaveTheMachine) {
    LoopbackPostHog posthog("phc_run_key");
    TempDir data;
    const std::string dir = " --data-dir " + quoteArg(data.str());
    // Both values must be stored before the game runs. Were these commands to fail unnoticed, the
    // search for the name and age at the end would pass without proving anything.
    ASSERT_EQ(runBusway("prefs set PlayerName 'Zebulon Quist' --type string" + dir).exitCode, 0);
    ASSERT_EQ(runBusway("prefs set PlayerAge '97 years' --type string" + dir).exitCode, 0);
    std::string config = data.file("settings.toml",
                                   "[backend]\nanalytics = \"posthog\"\n"
                                   "analytics_collector = \"" +
                                       posthog.address() +
                                       "\"\nanalytics_key = \"phc_run_key\"\n"
                                       "[network]\nmode = \"on\"\n"
                                       "[ads]\nconsent = \"not-required\"\n"
                                       "can_show_app_open = false\n");
    const char* script =
        "wait 1\n"
        "call Firebase FirebaseAnalyticsHandler.LogFirebaseEvent \"Scripted Event\"\n"
        "wait 1\n";
    auto r = runBusway("--headless" + dir + " --config " + quoteArg(config) + " --script " +
                       quoteArg(data.file("s.txt", script)));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Asks the collector afresh at each call, so the loop below stops as soon as the event has
    // arrived.
    auto delivered = [&] {
        for (const auto& event : posthog.events())
            if (event["event"] == "Scripted Event") return true;
        return false;
    };
    // A run in game time may end before the answer came: the outbox sends it at the next one.
    for (int i = 0; i < 5 && !delivered(); ++i) {
        // These runs have no script, so an event that arrives now was logged by the first run and
        // kept in the data folder.
        r = runBusway("--headless --seconds 1" + dir + " --config " + quoteArg(config));
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
    EXPECT_TRUE(delivered()) << r.output;
    const std::string id = readFile(data.str() + "/analytics_install_id");
    // 37 is an id of 36 characters and the newline that ends the file, which is why a newline is
    // added to distinct_id below.
    ASSERT_EQ(id.size(), 37u) << id;
    for (const auto& event : posthog.events())
        EXPECT_EQ(event["distinct_id"].get<std::string>() + "\n", id);
    // Searches the raw request bodies and not the parsed events, so the name or age is found in
    // whatever field it might sit.
    for (const auto& body : posthog.bodies()) {
        EXPECT_EQ(body.find("Zebulon"), std::string::npos) << body;
        EXPECT_EQ(body.find("97 years"), std::string::npos) << body;
    }
    EXPECT_EQ(posthog.violations(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bw::test
