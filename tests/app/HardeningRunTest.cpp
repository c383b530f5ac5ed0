// Input from outside (scripts, the command line, signals) handled without losing or bending
// what is stored.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "RunBusway.h"

namespace bw::test {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

class HardeningRun : public ::testing::Test {
  protected:
    RunResult script(const std::string& text) {
        return runBusway("--headless --data-dir " + quoteArg(data.str()) + " --config " +
                         quoteArg(data.str() + "/none.toml") + " --script " +
                         quoteArg(data.file("s.txt", text)));
    }

    // Starts busway in the background; returns its pid once its log says the store opened.
    pid_t start(const std::string& args, const TempDir& dir) {
        std::string cmd = "SDL_AUDIODRIVER=dummy " + std::string(BUSWAY_BINARY_DIR) + "/busway " +
                          args + " >" + quoteArg(dir.str() + "/out.txt") + " 2>&1 & echo $!";
        FILE* p = popen(cmd.c_str(), "r");
        char pid[32] = {};
        if (!fgets(pid, sizeof pid, p)) pid[0] = 0;
        pclose(p);
        for (int i = 0; i < 400; ++i) {
            if (readAll(dir.str() + "/busway.log").find("store: opened") != std::string::npos)
                break;
            usleep(25 * 1000);
        }
        return pid_t(std::atol(pid));
    }

    // Waits for a background busway to end; its exit code, or -1 when it did not end by itself.
    int waitGone(pid_t pid) {
        for (int i = 0; i < 400; ++i) {
            if (kill(pid, 0) != 0) return 0;
            usleep(25 * 1000);
        }
        kill(pid, SIGKILL);
        return -1;
    }

    TempDir data;
};

// One rule for the script and the command: a value that does not fit its kind is refused
// with the same words, and nothing else is stored in its place.
TEST_F(HardeningRun, ValuesThatDoNotFitTheirKindAreRefusedByScriptAndCommandAlike) {
    struct Case {
        const char* value;
        const char* says;
    } cases[] = {
        {"99999999999", "'99999999999' does not fit a 32-bit integer"},
        {"-2147483649", "'-2147483649' does not fit a 32-bit integer"},
        {"1e39", "'1e39' does not fit a 32-bit float"},
        {"1e-50", "'1e-50' does not fit a 32-bit float"},
    };
    for (const auto& c : cases) {
        auto r = script(std::string("wait 0.1\nset-pref Coin ") + c.value + "\nquit\n");
        EXPECT_EQ(r.exitCode, 1) << c.value << ": " << r.output;
        EXPECT_NE(r.output.find(std::string("s.txt:2: set-pref: ") + c.says), std::string::npos)
            << r.output;
        auto cmd = runBusway("prefs set Coin " + std::string(c.value) + " --data-dir " +
                             quoteArg(data.str()));
        EXPECT_EQ(cmd.exitCode, 2) << c.value;
        EXPECT_NE(cmd.output.find(c.says), std::string::npos) << cmd.output;
        auto get = runBusway("prefs get Coin --data-dir " + quoteArg(data.str()));
        EXPECT_EQ(get.exitCode, 1) << "nothing was stored for " << c.value << ": " << get.output;
    }
    // What fits is stored as before, by both.
    auto r = script("wait 0.1\nset-pref Coin 2147483647\nset-pref musicSlider -0.25\nquit\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    auto list = runBusway("prefs list --data-dir " + quoteArg(data.str()));
    EXPECT_NE(list.output.find("Coin\tint\t2147483647"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("musicSlider\tfloat\t-0.25"), std::string::npos) << list.output;
}

TEST_F(HardeningRun, WaitsBeyondAnyUseAreRefusedNamingTheLine) {
    // These once overflowed a frame count (reported by the sanitizer build).
    const char* lines[] = {"wait-log X 1e300", "wait-scene 1 1e300", "wait-shown Canvas 1e300",
                           "wait 1e300", "wait-ad-server inf"};
    for (const char* line : lines) {
        auto r = script(std::string(line) + "\n");
        EXPECT_EQ(r.exitCode, 1) << line << ": " << r.output;
        EXPECT_NE(r.output.find("s.txt:1: "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("found '"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    }
}

TEST_F(HardeningRun, AFolderGivenAsScriptOrSettingsIsAnError) {
    auto r = runBusway("--headless --frames 2 --data-dir " + quoteArg(data.str()) + " --script " +
                       quoteArg(data.str()));
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(data.str() + ": is a folder, not a script"), std::string::npos)
        << r.output;
    r = runBusway("--headless --frames 2 --data-dir " + quoteArg(data.str()) + " --config " +
                  quoteArg(data.str()));
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("--config: " + data.str() + ": is a folder, not a settings file"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("store: opened"), std::string::npos) << "the game did not start";
}

// A headless run stopped by SIGTERM or SIGINT shuts down as a window closed by its user does:
// what was set is stored, and the process exits by itself.
TEST_F(HardeningRun, SigtermAndSigintEndAHeadlessRunInOrder) {
    for (int sig : {SIGTERM, SIGINT}) {
        TempDir dir;
        std::string s = dir.file("s.txt", "wait 0.1\nset-pref Coin 4321\nwait 600\n");
        // Real-time pacing is not needed: a long dt keeps the run alive well past the signal.
        pid_t pid =
            start("--headless --dt 0.0001 --data-dir " + quoteArg(dir.str()) + " --config " +
                      quoteArg(dir.str() + "/none.toml") + " --script " + quoteArg(s),
                  dir);
        ASSERT_GT(pid, 0);
        usleep(300 * 1000);
        kill(pid, sig);
        EXPECT_EQ(waitGone(pid), 0) << "signal " << sig << " did not end the run";
        auto get = runBusway("prefs get Coin --data-dir " + quoteArg(dir.str()));
        EXPECT_EQ(get.output, "4321\n") << "signal " << sig;
        EXPECT_NE(readAll(dir.str() + "/busway.log").find("shutting down"), std::string::npos);
    }
}

// Events for a collector that does not answer are on disk while they wait: a SIGKILL, which
// gives the game no chance to save anything, loses none of them.
TEST_F(HardeningRun, EventsWaitingForTheCollectorSurviveAKill) {
    std::string config = data.file("settings.toml",
                                   "[backend]\ndependency_status = \"available\"\n"
                                   "analytics_collector = \"http://127.0.0.1:9/collect\"\n");
    std::string s = data.file("s.txt",
                              "wait 0.5\n"
                              "call Firebase FirebaseAnalyticsHandler.LogFirebaseEvent KeptOne\n"
                              "call Firebase FirebaseAnalyticsHandler.LogFirebaseEvent KeptTwo\n"
                              "wait 600\n");
    pid_t pid = start("--headless --dt 0.0001 --data-dir " + quoteArg(data.str()) + " --config " +
                          quoteArg(config) + " --script " + quoteArg(s),
                      data);
    ASSERT_GT(pid, 0);
    const std::string outbox = data.str() + "/analytics_outbox.jsonl";
    for (int i = 0; i < 200 && countOf(readAll(outbox), "KeptTwo") == 0; ++i)
        usleep(25 * 1000);
    kill(pid, SIGKILL);
    waitGone(pid);
    std::string kept = readAll(outbox);
    EXPECT_EQ(countOf(kept, "\"KeptOne\""), 1u) << kept;
    EXPECT_EQ(countOf(kept, "\"KeptTwo\""), 1u) << kept;
}

// The log belongs to the process that holds the data folder: one refused by its lock says so
// on its own output and leaves the first one's log alone.
TEST_F(HardeningRun, AProcessRefusedByTheLockDoesNotWriteTheFirstOnesLog) {
    pid_t first = start("--headless --dt 0.0001 --seconds 600 --data-dir " + quoteArg(data.str()) +
                            " --config " + quoteArg(data.str() + "/none.toml"),
                        data);
    ASSERT_GT(first, 0);
    RunResult second = runBusway("--headless --frames 1 --data-dir " + quoteArg(data.str()) +
                                 " --config " + quoteArg(data.str() + "/other.toml"));
    kill(first, SIGKILL);
    waitGone(first);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.output.find("another Busway process"), std::string::npos) << second.output;
    std::string log = readAll(data.str() + "/busway.log");
    EXPECT_NE(log.find("store: opened"), std::string::npos) << "the first one's lines are there";
    EXPECT_EQ(log.find("another Busway process"), std::string::npos) << log;
    EXPECT_EQ(log.find("other.toml"), std::string::npos) << log;
}

// The prefs command on a damaged store says that it set it aside, rather than answering from
// the empty store in its place as if nothing had been there.
TEST_F(HardeningRun, ThePrefsCommandSaysWhenItSetsADamagedStoreAside) {
    data.file("store.db", std::string(8192, 'x'));
    auto list = runBusway("prefs list --data-dir " + quoteArg(data.str()));
    EXPECT_EQ(list.exitCode, 0) << list.output;
    EXPECT_NE(list.output.find("busway prefs: store: " + data.str() + "/store.db is damaged"),
              std::string::npos)
        << list.output;
    EXPECT_NE(list.output.find("moved it to " + data.str() + "/store.db.damaged-"),
              std::string::npos)
        << list.output;
    // Once set aside, the new store is in order and nothing more is said.
    auto again = runBusway("prefs list --data-dir " + quoteArg(data.str()));
    EXPECT_EQ(again.output, "") << again.output;
}

}  // namespace
}  // namespace bw::test
