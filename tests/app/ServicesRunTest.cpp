#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "RunBusway.h"

namespace bw::test {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The long-lived logger takes events once the dependency check has answered.
TEST(ServicesRun, ALoggedEventReachesTheEventsFileOnlyWhenTheCheckSucceeds) {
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
        std::string events = readFile(data.str() + "/analytics.jsonl");
        EXPECT_EQ(events.find("\"name\":\"Scripted Event\"") != std::string::npos, c.sent)
            << c.status << ": " << events;
        bool failedLine =
            r.output.find("Could not resolve all Firebase dependencies: UnavailableMissing") !=
            std::string::npos;
        EXPECT_EQ(failedLine, !c.sent) << r.output;
    }
}

}  // namespace
}  // namespace bw::test
