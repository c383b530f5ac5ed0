#pragma once
// The busway command line (docs/command-line.md).
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace bw {

struct CommandLine {
    bool headless = false;
    bool fast = false;     // window: fixed steps as fast as frames are drawn, not the wall clock
    bool demo = false;     // --demo: the game plays its own journey until the player takes over
    bool verbose = false;  // --verbose: a window run's terminal gets the debug lines too
    bool help = false;
    bool version = false;
    double dt = 1.0 / 60.0;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::string dataDir;       // empty: the default
    std::string configFile;    // empty: the default
    std::string assetsDir;     // empty: the default
    std::string scene;         // --scene NAME
    std::string script;        // --script FILE
    std::string screenshot;    // --screenshot FILE (window)
    std::string frameLog;      // --frame-log FILE: a line of times per frame
    std::optional<int> level;  // --level N: start straight into level N (1 to the catalogue's)
    std::optional<int> bus;    // --bus B: with bus B (0 to 3)
    std::string traffic;       // --traffic off|light|normal|busy: for this run, over the setting
    std::string levelFile;     // --level-file PATH: play that level file
    bool watch = false;        // --watch: build the --level-file level again when it is saved
    // `busway level check PATH...`
    bool levelCheck = false;
    std::vector<std::string> levelCheckFiles;
    // `busway import-osm EXTRACT --route R [--out FILE] [--from STOP --to STOP]`
    bool importOsm = false;
    std::string importExtract, importRoute, importOut, importFrom, importTo;
    // `busway prefs ...`
    bool prefs = false;
    std::vector<std::string> prefsArgs;
};

// Parses argv; a bad command line fails, saying what is wrong.
[[nodiscard]] Result<CommandLine> parseCommandLine(int argc, char** argv);
std::string helpText();
// A window run with nothing automated about it (no script, no frame or time bound, no
// screenshot): the run a desktop menu starts, whose player reads no terminal.
bool isPlayerWindowRun(const CommandLine& cl);
// Hands --level / --bus / --level-file to the launch request that the main menu consumes;
// fails for a --level past the catalogue of the assets folder (with a --level-file, one past
// it is that file).
[[nodiscard]] Status fillLaunchRequest(const CommandLine& cl, const std::string& assetsDir);

}  // namespace bw
