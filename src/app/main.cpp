// busway: the program. Parses the command line, then runs the game in a window or headless,
// or inspects the store (`busway prefs`).
#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/Paths.h"
#include "app/PrefsCommand.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {

int runGame(const bw::CommandLine& cl) {
    std::unique_ptr<bw::ScriptRunner> runner;
    std::optional<bw::Script> script;
    bw::ScriptRunner::registerBuiltins();
    if (!cl.script.empty()) {
        std::string error;
        // Module commands register with their modules, so the game is assembled first.
        bw::registerGameComponents();
        script = bw::loadScript(cl.script, error);
        if (!script) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    std::string error;
    auto game = bw::Game::create(cl, error);
    if (!game) {
        std::fprintf(stderr, "busway: %s\n", error.c_str());
        return 1;
    }
    if (auto err = game->start(cl.scene)) {
        std::fprintf(stderr, "busway: the game cannot start:\n%s\n", err->c_str());
        return 3;
    }
    if (script)
        runner = std::make_unique<bw::ScriptRunner>(game->world(), std::move(*script), cl.dt);
    if (!cl.headless) {
        std::fprintf(stderr, "busway: this build has no window yet; running headless\n");
    }
    bw::RunBounds bounds{cl.dt, cl.seconds, cl.frames};
    int code = bw::runHeadless(game->world(), bounds, runner.get());
    game->shutdown();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto cl = bw::parseCommandLine(argc, argv, error);
    if (!cl) {
        std::fprintf(stderr, "busway: %s\n", error.c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(bw::helpText().c_str(), stdout);
        return 0;
    }
    if (cl->prefs) {
        bw::setLogToStderr(false);  // the command prints what it finds; errors come back as text
        return bw::runPrefsCommand(cl->dataDir.empty() ? bw::defaultDataDir() : cl->dataDir,
                                   cl->prefsArgs);
    }
    return runGame(*cl);
}
