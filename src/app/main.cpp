// busway: the program. Parses the command line, then runs the game in a window or headless,
// or inspects the store (`busway prefs`).
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/Demo.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/ImportOsmCommand.h"
#include "app/LevelCheckCommand.h"
#include "app/Modules.h"
#include "app/Paths.h"
#include "app/PrefsCommand.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/Version.h"
#include "content/traffic/TrafficDensity.h"
#include "platform/core/FrameLog.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleHooks.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "shell/OwnLevels.h"

namespace {

// The exit status of a run whose last save failed at quit.
constexpr int kUnsavedProgressExit = 4;

// Says why the game cannot start: on stderr always, and in a message box to a player who
// launched it from a desktop menu, where nobody reads stderr.
void cannotStart(const bw::CommandLine& cl, const std::string& text) {
    std::fprintf(stderr, "busway: %s\n", text.c_str());
    if (!bw::isPlayerWindowRun(cl)) return;
    const bw::WindowFrontEnd& window = bw::linkedModules().window;
    if (!window.showMessage || !window.available || !window.available()) return;
    // Window managers differ in whether they show a box's title: the text says it too.
    if (auto shown = window.showMessage("Busway cannot start", "Busway cannot start.\n\n" + text);
        !shown)
        std::fprintf(stderr, "busway: %s\n", shown.error().c_str());
}

// Loads the first scene and makes the script's runner; a failure gives the exit code.
using StartGame = std::function<std::optional<int>()>;

int runWindowed(const bw::WindowFrontEnd& window, bw::Game& game, const bw::CommandLine& cl,
                const StartGame& startGame, std::unique_ptr<bw::ScriptRunner>& runnerOwner,
                bw::FrameLog* frameLog) {
    bw::ScriptRunner* runner = nullptr;
    bw::WindowOptions opts;
    const bw::Settings& s = game.settings();
    opts.width = s.windowWidth;
    opts.height = s.windowHeight;
    opts.fullscreen = s.fullscreen;
    opts.vsync = s.vsync;
    opts.maxFps = s.maxFps;
    opts.renderScale = float(s.renderScale);
    opts.shadowMapSize = s.shadowMapSize;
    opts.msaa = s.msaa;
    opts.smoothEdges = s.edgeSmoothing == "on"    ? bw::WindowOptions::Smoothing::On
                       : s.edgeSmoothing == "off" ? bw::WindowOptions::Smoothing::Off
                                                  : bw::WindowOptions::Smoothing::Auto;
    // A player's window keeps to the wall clock even where vsync does not hold the frames (a
    // virtual display); tests that want speed ask for fixed steps instead.
    if (cl.fast) {
        opts.fixedStep = cl.dt;
        opts.vsync = false;
    } else {
        opts.paced = true;
    }
    opts.screenshotPath = cl.screenshot;
    opts.frameLog = frameLog;
    opts.screenshotDir = bw::screenshotDir(game.dataDir());
    if (cl.frames) opts.frames = int(*cl.frames);
    if (cl.seconds) opts.seconds = *cl.seconds;
    int scriptCode = 0;
    // The window shows its first frame before the first scene is loaded.
    opts.setUp = [&]() -> std::optional<int> {
        if (auto code = startGame()) return code;
        runner = runnerOwner.get();
        if (!runner) return std::nullopt;
        auto status = runner->beforeFrame();
        if (status == bw::ScriptRunner::Status::Failed) {
            std::fprintf(stderr, "%s\n", runner->failure().c_str());
            return 1;
        }
        if (status == bw::ScriptRunner::Status::Passed) return 0;
        return std::nullopt;
    };
    int code = window.run(game.world(), opts, [&]() {
        if (bw::Device::quitRequested()) return false;
        if (!runner) return true;
        // The demo plays until the player does anything, or until its journey ends or fails;
        // then the window stays and the game is the player's.
        if (cl.demo && bw::playerWantsControl()) {
            bw::handControlToPlayer("a key or click took over");
            runner = nullptr;
            return true;
        }
        auto status = runner->afterFrame();
        if (status == bw::ScriptRunner::Status::Running) status = runner->beforeFrame();
        if (cl.demo && status != bw::ScriptRunner::Status::Running) {
            if (status == bw::ScriptRunner::Status::Failed)
                bw::logError("demo: stopped at " + runner->failure());
            bw::handControlToPlayer(status == bw::ScriptRunner::Status::Failed
                                        ? "the demo stopped"
                                        : "the journey is over");
            runner = nullptr;
            return true;
        }
        if (status == bw::ScriptRunner::Status::Failed) {
            std::fprintf(stderr, "%s\n", runner->failure().c_str());
            scriptCode = 1;
        }
        return status == bw::ScriptRunner::Status::Running;
    });
    return scriptCode ? scriptCode : code;
}

int runInWindow(bw::Game& game, const bw::CommandLine& cl, const StartGame& startGame,
                std::unique_ptr<bw::ScriptRunner>& runner, bw::FrameLog* frameLog) {
    const bw::WindowFrontEnd& window = bw::linkedModules().window;
    if (!window.run) {
        std::fprintf(stderr, "busway: this build has no window; running headless\n");
        bw::setDebugLogToStderr(true);
        if (auto code = startGame()) return *code;
        bw::RunBounds bounds{cl.dt, cl.seconds, cl.frames, frameLog};
        if (!cl.seconds && !cl.frames && !runner)
            bounds.seconds = 5.0;  // the start-up flow, then out
        return bw::runHeadless(game.world(), bounds, runner.get());
    }
    bw::Status display = window.available();
    if (display) return runWindowed(window, game, cl, startGame, runner, frameLog);
    std::fprintf(stderr,
                 "busway: no display (%s): add --headless to run without a window, or run it "
                 "in a virtual display: xvfb-run -a tools/play.sh (or xvfb-run -a busway)\n",
                 display.error().c_str());
    return 1;
}

int runGame(const bw::CommandLine& cl) {
    std::unique_ptr<bw::ScriptRunner> runner;
    std::optional<bw::Script> script;
    bw::ScriptRunner::registerBuiltins();
    if (!cl.script.empty()) {
        // Module commands register with their modules, so the game is assembled first.
        bw::registerGameComponents();
        auto loaded = bw::loadScript(cl.script);
        if (!loaded) {
            std::fprintf(stderr, "%s\n", loaded.error().c_str());
            return 2;
        }
        script = std::move(loaded).value();
    }
    // A folder can never be the settings file the command line asks for: running on the
    // defaults instead would hide the slip.
    if (std::error_code ec;
        !cl.configFile.empty() && std::filesystem::is_directory(cl.configFile, ec)) {
        std::fprintf(stderr, "busway: --config: %s: is a folder, not a settings file\n",
                     cl.configFile.c_str());
        return 2;
    }
    bw::FrameLog frameLog;
    if (!cl.frameLog.empty()) {
        if (auto opened = frameLog.open(cl.frameLog); !opened) {
            std::fprintf(stderr, "busway: --frame-log: %s\n", opened.error().c_str());
            return 2;
        }
    }
    bw::FrameLog* log = frameLog.isOpen() ? &frameLog : nullptr;
    // A player's terminal is no place for the game's chatter; a headless run's output is
    // what its caller reads, so it keeps every line.
    bw::setDebugLogToStderr(cl.headless || cl.verbose);
    auto created = bw::Game::create(cl);
    if (!created) {
        cannotStart(cl, created.error());
        return 1;
    }
    std::unique_ptr<bw::Game> game = std::move(created).value();
    StartGame startGame = [&]() -> std::optional<int> {
        if (auto started = game->start(cl.scene); !started) {
            cannotStart(cl, "the game cannot start:\n" + started.error());
            return 3;
        }
        if (script) runner = std::make_unique<bw::ScriptRunner>(game->world(), std::move(*script));
        return std::nullopt;
    };
    int code = 0;
    if (cl.headless) {
        if (auto failed = startGame()) return *failed;
        bw::RunBounds bounds{cl.dt, cl.seconds, cl.frames, log};
        code = bw::runHeadless(game->world(), bounds, runner.get());
    } else {
        code = runInWindow(*game, cl, startGame, runner, log);
    }
    // Progress the disk would not take is lost when the process ends: a run that otherwise
    // went well says so in its exit status too (the log line names the keys).
    if (auto saved = game->shutdown(); !saved && code == 0) return kUnsavedProgressExit;
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    auto cl = bw::parseCommandLine(argc, argv);
    if (!cl) {
        std::fprintf(stderr, "busway: %s\n", cl.error().c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(bw::helpText().c_str(), stdout);
        return 0;
    }
    if (cl->version) {
        std::printf("busway %s\n", bw::versionText());
        return 0;
    }
    if (cl->prefs) {
        bw::setLogToStderr(false);  // the command prints what it finds; errors come back as text
        return bw::runPrefsCommand(cl->dataDir.empty() ? bw::defaultDataDir() : cl->dataDir,
                                   cl->prefsArgs);
    }
    if (cl->demo) {
        if (auto prepared = bw::prepareDemo(*cl); !prepared) {
            cannotStart(*cl, prepared.error());
            return 1;
        }
    }
    if (cl->importOsm) {
        bw::setLogToStderr(false);  // the command prints what it makes
        return bw::runImportOsm(cl->assetsDir.empty() ? bw::defaultAssetsDir() : cl->assetsDir,
                                cl->dataDir.empty() ? bw::defaultDataDir() : cl->dataDir, *cl);
    }
    if (cl->levelCheck) {
        bw::setLogToStderr(false);  // the command prints what it finds
        return bw::runLevelCheck(cl->assetsDir.empty() ? bw::defaultAssetsDir() : cl->assetsDir,
                                 cl->levelCheckFiles);
    }
    bw::setOwnLevelsFolder(
        std::filesystem::path(cl->dataDir.empty() ? bw::defaultDataDir() : cl->dataDir) / "levels");
    if (auto filled = bw::fillLaunchRequest(
            *cl, cl->assetsDir.empty() ? bw::defaultAssetsDir() : cl->assetsDir);
        !filled) {
        std::fprintf(stderr, "busway: %s\n", filled.error().c_str());
        return 2;
    }
    if (!cl->traffic.empty()) bw::setTrafficDensityOverride(bw::trafficDensityNamed(cl->traffic));
    return runGame(*cl);
}
