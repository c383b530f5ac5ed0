// The game's debug lines ("Coin Workied", the garage's bus number, ...) always go to the log
// file and to a headless run's output; a window run writes them to its terminal only with
// --verbose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "RunBusway.h"

namespace bw::test {
namespace {

TEST(DebugLines, ReachTheTerminalOfAWindowRunOnlyWithVerbose) {
    struct Case {
        const char* args;
        bool window;
        bool onTerminal;
    } cases[] = {
        {"--headless", false, true},
        {"--fast", true, false},
        {"--fast --verbose", true, true},
        {"--headless --verbose", false, true},
    };
    const bool display = std::getenv("DISPLAY") != nullptr;
    for (const auto& c : cases) {
        if (c.window && !display) continue;  // tools/test.sh runs this under xvfb-run
        TempDir dir;
        // Select in the garage writes the bus on display as a debug line.
        std::string script = dir.file(
            "s.txt", "wait-scene 1 8\ncall Garage BusSelection.Next\nexpect-pref Car 0\nquit\n");
        auto r = runBusway(std::string(c.args) + " --data-dir " + quoteArg(dir.str() + "/data") +
                           " --config " + quoteArg(dir.str() + "/none.toml") + " --script " +
                           quoteArg(script));
        ASSERT_EQ(r.exitCode, 0) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.find("[debug] 0\n") != std::string::npos, c.onTerminal) << c.args << "\n"
                                                                                   << r.output;
        EXPECT_NE(r.output.find("[info] busway "), std::string::npos) << "info lines stay";
        std::ifstream in(dir.str() + "/data/busway.log");
        std::stringstream log;
        log << in.rdbuf();
        EXPECT_NE(log.str().find("[debug] 0\n"), std::string::npos) << c.args << ": the log file";
    }
    if (!display) GTEST_SKIP() << "the window runs need a display (tools/test.sh has one)";
}

}  // namespace
}  // namespace bw::test
