/*
 * Runs the built busway program as a child process and judges it by its exit code and its combined
 * stdout and stderr. A test hands it either a script of waits, actions and expectations or plain
 * command line arguments. Runs within one test share a data directory, so what one run stores the
 * next can read, while a new test starts with an empty one. Exit code 1 stands for a failed
 * expectation or a refused run, 2 for text that does not parse and 3 for a scene that cannot be
 * opened.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <iterator>
#include <sstream>
#include <vector>

#include "RunBusway.h"

namespace bw::test {
namespace {

class HeadlessRun : public ::testing::Test {
  protected:
    // Rewrites s.txt in the data directory on each call, which is why messages name s.txt and a
    // line. No test here writes none.toml. extra goes last on the command line: the ad test passes
    // a second --config there and relies on it taking the place of the first.
    RunResult script(const std::string& text, const std::string& extra = "") {
        return runBusway("--headless --data-dir " + quoteArg(data.str()) + " --config " +
                         quoteArg(data.str() + "/none.toml") + " --script " +
                         quoteArg(data.file("s.txt", text)) + " " + extra);
    }
    TempDir data;
};

TEST_F(HeadlessRun, StartUpReachesTheMainMenuWithinThreeSeconds) {
    // The script has no quit: running out of lines with every expectation met also ends the run
    // with code 0.
    auto r = script("wait 3\nexpect-scene 1\nexpect-shown MainMenu\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// The start-up scene holds the splash and the timed loading screen until it loads the main
// menu, so the first app-open ad, loaded in 0.3 s, is shown at launch: on a first launch it
// would open under the consent form, so it does not open; the next launch shows it.
TEST_F(HeadlessRun, TheFirstAppOpenAdShowsOverTheStartUpScene) {
    std::string config = data.file("ads.toml", "[ads]\ndebug_mode = true\n");
    // startup and 0 mean the same scene, by name and by number, so the two checks show that the
    // splash gives way to the loading screen without a change of scene.
    auto first = script(
        "wait-log \"App open ad failed to open full screen content with error : Code 16 "
        "(consent form showing)\" 1\n"
        "expect-scene startup\n"
        "expect-shown Canvas/Splash\n"
        "expect-shown AdsSdk/ConsentForm/Dialog/Consent\n"
        "wait-shown Canvas/Loading 1\n"
        "expect-hidden Canvas/Splash\n"
        "expect-scene 0\n"
        "press AdsSdk/ConsentForm/Dialog/Consent\n"
        "wait-scene 1 3\n"
        "expect-shown MainMenu\n",
        "--config " + quoteArg(config));
    EXPECT_EQ(first.exitCode, 0) << first.output;
    // Run on the same data directory, so the consent given above is already stored and no form
    // stands in the ad's way; this script presses nothing.
    auto next = script(
        "wait-log \"Showing app open ad.\" 1\nexpect-scene 0\n"
        "wait-scene 1 3\n",
        "--config " + quoteArg(config));
    EXPECT_EQ(next.exitCode, 0) << next.output;
}

TEST_F(HeadlessRun, AFailedExpectationNamesItsLineAndWhatWasFound) {
    auto r = script(
        "# after one second the timed loading screen still counts\nwait 1\nexpect-scene 1\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("s.txt:3: expect-scene: expected scene 1, found startup"),
              std::string::npos)
        << r.output;
}

TEST_F(HeadlessRun, WithoutADisplayAWindowRunSaysSoInOneLineAndHowToRunAnyway) {
    // Without --headless the program wants a window. SDL_VIDEODRIVER is removed as well, since a
    // test machine may set it to a driver that needs no display.
    auto r = runBusway(
        "--data-dir " + quoteArg(data.str()) + " --config " + quoteArg(data.str() + "/none.toml"),
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    std::vector<std::string> said;  // the lines about the display
    std::istringstream out(r.output);
    for (std::string l; std::getline(out, l);)
        if (l.find("display") != std::string::npos) said.push_back(l);
    ASSERT_EQ(said.size(), 1u) << r.output;
    const std::string& line = said[0];
    EXPECT_EQ(line.find("busway: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"), 0u)
        << line;
    EXPECT_NE(line.find("--headless"), std::string::npos) << line;
    EXPECT_NE(line.find("xvfb-run -a tools/play.sh"), std::string::npos) << line;
}

TEST_F(HeadlessRun, ScriptsThatDoNotParseExitTwoWithFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"wait 1\nfly away\n", "s.txt:2: unknown command 'fly'"},
        {"expect-text Canvas/Note\n", "s.txt:1: usage: expect-text PATH TEXT"},
        {"press \"Canvas/Play\n", "s.txt:1: unclosed quote"},
    };
    for (const auto& c : cases) {
        auto r = script(c.text);
        EXPECT_EQ(r.exitCode, 2) << c.text;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST_F(HeadlessRun, InterfaceCommandsAndTheirRefusals) {
    // Meant to fail: the state named in the message proves that the path was resolved and the
    // label was showing.
    auto r = script(
        "wait-scene 1 5\n"
        "expect-hidden \"Canvas/Play/Label\"\n"  // hidden by its own switch? no: shown at start
        ,
        "");
    EXPECT_EQ(r.exitCode, 1) << "the label starts shown";
    EXPECT_NE(r.output.find("expected 'Canvas/Play/Label' hidden, found shown"), std::string::npos)
        << r.output;

    // call takes a path, then Component.Method. The object exists but has no component named
    // Object, so the message blames the component and not the path.
    r = script("wait-scene 1 5\ncall Canvas/Play/Label Object.SetActive false\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("call: 'Canvas/Play/Label' has no Object"), std::string::npos)
        << r.output;

    r = script("wait-scene 1 5\npress Canvas/Nothing\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("press: no object at 'Canvas/Nothing'"), std::string::npos) << r.output;

    r = script("wait-scene 1 5\npress Canvas/Title\n");
    EXPECT_NE(r.output.find("press: 'Canvas/Title' has no Button"), std::string::npos) << r.output;

    r = script(
        "wait-scene 1 5\ncall Canvas/Play Button.Press\nexpect-shown Canvas/Play/Label\n"
        "expect-text Canvas/Note \"Main menu\"\npress Canvas/Play\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(HeadlessRun, StoredValuesAndLogLines) {
    // quit ends the script at once: the expect-scene 9 after it would fail if it were reached. The
    // type follows from the text, so 1500 is listed below as an int, 0.5 as a float and the name
    // as a string.
    auto r = script(
        "set-pref Coin 1500\nset-pref PlayerName \"Ada Lovelace\"\nset-pref musicSlider 0.5\n"
        "expect-pref Coin 1500\nexpect-pref PlayerName \"Ada Lovelace\"\nexpect-pref musicSlider "
        "0.5\n"
        "expect-no-pref Car1\nexpect-log \"store: opened\"\nquit\nexpect-scene 9\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The values were flushed at quit and read back by a second process.
    auto list = runBusway("prefs list --data-dir " + quoteArg(data.str()));
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_NE(list.output.find("Coin\tint\t1500"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("PlayerName\tstring\tAda Lovelace"), std::string::npos)
        << list.output;
    EXPECT_NE(list.output.find("musicSlider\tfloat\t0.5"), std::string::npos) << list.output;
    r = script("expect-pref Coin 2000\n");
    EXPECT_NE(r.output.find("expected stored Coin = 2000, found 1500"), std::string::npos)
        << r.output;
}

TEST_F(HeadlessRun, PrefsCommandSetsAndGetsTypedValues) {
    std::string dir = " --data-dir " + quoteArg(data.str());
    EXPECT_EQ(runBusway("prefs set levels 4" + dir).exitCode, 0);
    // --type string keeps 007 as text with its leading zeros, and the get below must print it
    // unchanged.
    EXPECT_EQ(runBusway("prefs set Code 007 --type string" + dir).exitCode, 0);
    EXPECT_EQ(runBusway("prefs get levels" + dir).output, "4\n");
    EXPECT_EQ(runBusway("prefs get Code" + dir).output, "007\n");
    auto missing = runBusway("prefs get Coin" + dir);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("no value stored under 'Coin'"), std::string::npos);
    EXPECT_EQ(runBusway("prefs set Coin abc --type int" + dir).exitCode, 2);
    auto r = script("expect-pref levels 4\nexpect-pref Code 007\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(HeadlessRun, ASecondProcessOnTheSameDataDirectoryRefuses) {
    // The first run holds the directory for a while; the second must refuse, not interleave.
    std::string dir = quoteArg(data.str());
    // The shell puts busway in the background and prints its pid, which popen reads; the redirect
    // keeps busway's own output out of that pipe. At 0.001 s a step, 600 s take 600,000 steps,
    // which keeps the run busy meanwhile.
    std::string cmd = std::string(BUSWAY_BINARY_DIR) +
                      "/busway --headless --seconds 600 --dt 0.001 --data-dir " + dir +
                      " >/dev/null 2>&1 & echo $!";
    FILE* p = popen(cmd.c_str(), "r");
    char pid[32] = {};
    ASSERT_TRUE(fgets(pid, sizeof pid, p));
    pclose(p);
    // Wait until the first one holds the directory (its log file says the store opened).
    bool opened = false;
    // Looks up to 200 times, 50 ms apart, so it gives up after about 10 seconds. Starting the
    // second run sooner could let it take the directory first.
    for (int i = 0; i < 200 && !opened; ++i) {
        std::ifstream log(data.str() + "/busway.log");
        std::string all((std::istreambuf_iterator<char>(log)), {});
        opened = all.find("store: opened") != std::string::npos;
        if (!opened) usleep(50 * 1000);
    }
    ASSERT_TRUE(opened);
    RunResult second = runBusway("--headless --frames 1 --data-dir " + dir);
    // Ended only after the second run has returned, since the refusal depends on the first one
    // still holding the directory.
    std::system(("kill " + std::string(pid)).c_str());
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.output.find("another Busway process"), std::string::npos) << second.output;
}

TEST_F(HeadlessRun, CommandLineErrorsAndHelp) {
    auto help = runBusway("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* opt : {"--headless", "--dt", "--seconds", "--frames", "--scene", "--script",
                            "--data-dir", "--config", "prefs list"}) {
        EXPECT_NE(help.output.find(opt), std::string::npos) << opt;
    }
    auto bad = runBusway("--frames many");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--frames: expected a whole number, found 'many'"),
              std::string::npos);
    auto scene =
        runBusway("--headless --frames 5 --scene nowhere --data-dir " + quoteArg(data.str()));
    EXPECT_EQ(scene.exitCode, 3);
    EXPECT_NE(scene.output.find("nowhere.json: cannot open the file"), std::string::npos)
        << scene.output;
}

TEST_F(HeadlessRun, BadSettingsAreReportedByLineAndKeyAndTheDefaultsStand) {
    std::string config =
        data.file("settings.toml",
                  "[window]\nwidth = \"wide\"\n[network]\nmode = \"maybe\"\n[nonsense]\nx = 1\n");
    auto r = runBusway("--headless --frames 2 --data-dir " + quoteArg(data.str()) + " --config " +
                       quoteArg(config));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("settings.toml:2: window.width: expected a whole number"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("settings.toml:4: network.mode: expected one of"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("settings.toml:6: nonsense.x: unknown setting"), std::string::npos)
        << r.output;
}

}  // namespace
}  // namespace bw::test
