/*
 * Turns the argument list into a CommandLine and, from that, into the shared launch request.
 * parseCommandLine reads the words once from left to right, then refuses combinations that do not
 * fit together, and returns the first problem it meets as an Error. It judges only what the words
 * themselves show; fillLaunchRequest checks what depends on the disk, the level file and the
 * number of levels, so it needs a successful parse and a known assets directory. isPlayerWindowRun
 * tells an ordinary windowed session from runs with a command, a script or a limit.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

#include <filesystem>

#include "shell/LaunchRequest.h"
#include "shell/LevelCatalogue.h"

namespace bw {

namespace {

// True only when the whole of s is one finite number. stod throws on text it cannot read and on
// values out of range, which the catch turns into false; the length check refuses trailing text
// such as "5s", and isfinite refuses "inf" and "nan", which stod accepts. out may be overwritten
// even when the answer is false.
bool toDouble(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// from_chars takes no leading space or plus sign, and the end check refuses "12x" and "3.5". A
// value too large for long comes back as an error code, so nothing throws and out keeps its old
// value.
bool toLong(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// A raw string, so line breaks and columns are printed as they stand. Its ranges and defaults are
// typed by hand: a changed limit in parseCommandLine, such as the bus range, has to be changed
// here too.
std::string helpText() {
    return R"(busway: a 3-D bus driving game

usage:
  busway [options]                  play in a window
  busway --headless [options]       run without a window, at a fixed step, as fast as it goes
  busway prefs list                 show every stored value
  busway prefs get KEY              print one stored value
  busway prefs set KEY VALUE        store a value (integer, float or string, by its form;
                                    --type int|float|string forces the kind)
  busway level check FILE...        check level files: every fault with its file and place;
                                    exit 0 when all are good, 1 otherwise
  busway import-osm EXTRACT --route REF|NAME|ID [--out FILE] [--from STOP --to STOP]
                                    make a level of a bus route of an OpenStreetMap extract
                                    (.osm or .osm.pbf); without --out it goes to DATA/levels
                                    and the level map lists it after the game's levels

options:
  --headless          no window, no audio device; a fixed time step
  --fast              (window) do not keep to the wall clock: every frame advances the game
                      by the time step (--dt) and the next one follows at once (for tests)
  --dt SECONDS        the time step of headless and --fast runs (default 1/60)
  --seconds S         stop after S seconds of game time
  --frames N          stop after N frames
  --scene NAME        start the long-lived objects of the start-up scene, then go to NAME
                      (a scene file of assets/scenes) instead of the main menu
  --script FILE       run an automation script (docs/scripts.md); exit 0 at its end,
                      1 at a failed expectation, 2 when it does not parse
  --screenshot FILE   (window) write a PNG of the last frame; use with --frames N
  --frame-log FILE    write one line per frame with its times (docs/frame-log.md);
                      tools/frame-report.py FILE sums them up
  --verbose           (window) write the debug lines to the terminal too (they always go
                      to the log file, and to the output of headless runs)
  --demo              watch the game play itself, from the first start to level 10, in a
                      demo data directory (DATA/demo, new each time); any key or click
                      hands control to you
  --level N           start straight into level N (1 to the number of levels in
                      assets/levels/catalogue.json), as if picked on the level map
  --level-file PATH   play the level file PATH, as level N with --level N, else as one level
                      past the catalogue's (progress is not counted for it)
  --watch             (with --level-file) build the level again each time the file is
                      saved, the bus back at its start
  --bus B             with bus B (0 to 3; default 0), as if picked in the garage
  --traffic D         the levels' traffic for this run: off, light, normal or busy
                      (default: the traffic.density setting; off gives the empty roads)
  --data-dir DIR      where the store, logs and analytics go
                      (default $XDG_DATA_HOME/busway)
  --config FILE       the settings file (default $XDG_CONFIG_HOME/busway/settings.toml)
  --assets DIR        the game's data files (default: the assets folder of this build)
  --version           print the version and exit
  --help              this text
)";
}

Result<CommandLine> parseCommandLine(int argc, char** argv) {
    CommandLine cl;
    // Skips the program name, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    size_t i = 0;
    // A command is recognised only as the first word, and i then starts past it. With "level check
    // a.json" i is 2 and the loop begins at a.json.
    if (!args.empty() && args[0] == "prefs") {
        cl.prefs = true;
        i = 1;
    }
    if (args.size() >= 2 && args[0] == "level" && args[1] == "check") {
        cl.levelCheck = true;
        i = 2;
    } else if (!args.empty() && args[0] == "level") {
        return Error{"level: expected 'busway level check FILE...'"};
    } else if (!args.empty() && args[0] == "import-osm") {
        cl.importOsm = true;
        i = 1;
    }
    // Takes the word after the option and moves i onto it, so the loop's own step passes over it.
    // The word is taken whatever it looks like: "--scene --fast" sets the scene to "--fast" and
    // leaves fast alone.
    auto value = [&](const std::string& opt) -> Result<std::string> {
        if (i + 1 >= args.size()) return Error{opt + " needs a value"};
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--fast") {
            cl.fast = true;
        } else if (a == "--demo") {
            cl.demo = true;
        } else if (a == "--watch") {
            cl.watch = true;
        } else if (a == "--verbose") {
            cl.verbose = true;
        } else if (a == "--dt" || a == "--seconds") {
            auto v = value(a);
            double d = 0;
            if (!v) return v.failure();
            // Zero is accepted for --seconds but not for --dt. The emplace below marks a time
            // limit as given, so it must come after these checks.
            if (!toDouble(*v, d) || d < 0 || (a == "--dt" && (d <= 0 || d > 1))) {
                return Error{a + ": expected a number of seconds" +
                             (a == "--dt" ? " in (0, 1]" : "") + ", found '" + *v + "'"};
            }
            (a == "--dt" ? cl.dt : cl.seconds.emplace()) = d;
        } else if (a == "--frames") {
            auto v = value(a);
            long n = 0;
            if (!v) return v.failure();
            if (!toLong(*v, n) || n < 0) {
                return Error{"--frames: expected a whole number, found '" + *v + "'"};
            }
            cl.frames = n;
        } else if (a == "--level") {
            // The upper bound is the catalogue's, checked once the assets are known.
            auto v = value(a);
            long n = 0;
            if (!v) return v.failure();
            // The cap of 999 keeps the number well within int for the cast below.
            if (!toLong(*v, n) || n < 1 || n > 999) {
                return Error{"--level: expected a level number (1 or more), found '" + *v + "'"};
            }
            cl.level = int(n);
        } else if (a == "--bus") {
            auto v = value(a);
            long n = 0;
            if (!v) return v.failure();
            if (!toLong(*v, n) || n < 0 || n > 3) {
                return Error{"--bus: expected a bus number from 0 to 3, found '" + *v + "'"};
            }
            cl.bus = int(n);
        } else if (a == "--traffic") {
            auto v = value(a);
            if (!v) return v.failure();
            if (*v != "off" && *v != "light" && *v != "normal" && *v != "busy")
                return Error{"--traffic: expected off, light, normal or busy, found '" + *v + "'"};
            cl.traffic = *v;
        } else if (a == "--data-dir" || a == "--config" || a == "--assets" || a == "--scene" ||
                   a == "--script" || a == "--screenshot" || a == "--frame-log" ||
                   a == "--level-file") {
            auto v = value(a);
            if (!v) return v.failure();
            // The last branch has no test of its own: an option added to the condition above but
            // not to this chain would be stored as the screenshot path.
            std::string* target = a == "--data-dir"     ? &cl.dataDir
                                  : a == "--config"     ? &cl.configFile
                                  : a == "--assets"     ? &cl.assetsDir
                                  : a == "--scene"      ? &cl.scene
                                  : a == "--script"     ? &cl.script
                                  : a == "--frame-log"  ? &cl.frameLog
                                  : a == "--level-file" ? &cl.levelFile
                                                        : &cl.screenshot;
            *target = *v;
        } else if (cl.importOsm &&
                   (a == "--route" || a == "--out" || a == "--from" || a == "--to")) {
            // Outside import-osm these four are not matched here: a prefs run collects them as
            // plain arguments, and other runs refuse them.
            auto v = value(a);
            if (!v) return v.failure();
            (a == "--route"  ? cl.importRoute
             : a == "--out"  ? cl.importOut
             : a == "--from" ? cl.importFrom
                             : cl.importTo) = *v;
        } else if (cl.importOsm && cl.importExtract.empty() && !a.empty() && a[0] != '-') {
            // The first bare word is the extract; a second one finds importExtract filled and ends
            // as an unknown option.
            cl.importExtract = a;
        } else if (cl.prefs) {
            // Takes what no branch above has claimed, dashes included, so "--type" and a value
            // like "-5" reach the prefs command in the order typed.
            cl.prefsArgs.push_back(a);
        } else if (cl.levelCheck && (a.empty() || a[0] != '-')) {
            cl.levelCheckFiles.push_back(a);
        } else {
            return Error{"unknown option '" + a + "' (busway --help lists them)"};
        }
    }
    // The combination checks wait until every word is read, so the order of the options does not
    // matter. When both --level and --script are given, the message names --level.
    if (cl.demo && (!cl.script.empty() || cl.level)) {
        return Error{std::string("--demo: plays its own journey; it takes no ") +
                     (cl.level ? "--level" : "--script")};
    }
    // Asks whether --bus was given, not what it holds, so "--bus 0" needs a level too. A level
    // file is enough, since fillLaunchRequest finds a level number for it.
    if (cl.bus && !cl.level && cl.levelFile.empty()) {
        return Error{"--bus: needs --level N to say which level to start"};
    }
    if (cl.watch && cl.levelFile.empty()) {
        return Error{"--watch: needs --level-file PATH to say which file to watch"};
    }
    if (cl.demo && !cl.levelFile.empty()) {
        return Error{"--demo: plays its own journey; it takes no --level-file"};
    }
    if (cl.importOsm && (cl.importExtract.empty() || cl.importRoute.empty())) {
        return Error{"import-osm: expected 'busway import-osm EXTRACT --route REF|NAME|ID'"};
    }
    if (cl.levelCheck && cl.levelCheckFiles.empty()) {
        return Error{"level check: name the level files to check"};
    }
    return cl;
}

Status fillLaunchRequest(const CommandLine& cl, const std::string& assetsDir) {
    // The request is shared, so it is cleared first: nothing from an earlier call survives, and a
    // failed call does not leave old choices behind.
    LaunchRequest& r = launchRequest();
    r = LaunchRequest{};
    if (!cl.levelFile.empty()) {
        std::error_code ec;
        // Made absolute so that a later change of working directory cannot redirect it. The
        // error_code overloads report failure through ec instead of throwing.
        std::filesystem::path file = std::filesystem::absolute(cl.levelFile, ec);
        if (ec || !std::filesystem::is_regular_file(file, ec))
            return Error{"--level-file: no file '" + cl.levelFile + "'"};
        // The file has to be in the request before the catalogue is counted below, because the
        // count takes it in.
        r.levelFile = file;
        r.levelFileAs = cl.level;
        r.watch = cl.watch;
    }
    const int count = levelCatalogue(assetsDir).count();  // with the --level-file in place
    std::optional<int> level = cl.level;
    // A level file without --level starts as the last level counted: with a count of 12, level 12.
    if (r.levelFile && !level) level = count;
    // Only the upper bound is left to test, as the parser has refused numbers below 1. With a
    // count of 12, "--level 40" fails here, and the request then holds no level or bus.
    if (level && *level > count) {
        return Error{"--level: expected a level number from 1 to " + std::to_string(count) +
                     " (the levels of " + assetsDir + "/levels/catalogue.json), found '" +
                     std::to_string(*level) + "'"};
    }
    r.level = level;
    // A bus goes with a level: bus 0 when a level starts without --bus, and none at all when no
    // level was asked for.
    r.bus = level ? std::optional<int>(cl.bus.value_or(0)) : std::nullopt;
    return {};
}

// --demo, --level, --scene and --watch do not count against a player's run. For --seconds it is
// the presence that counts, so "--seconds 0" already makes the answer false.
bool isPlayerWindowRun(const CommandLine& cl) {
    return !cl.headless && !cl.prefs && !cl.levelCheck && !cl.importOsm && !cl.fast &&
           cl.script.empty() && !cl.frames && !cl.seconds && cl.screenshot.empty();
}

}  // namespace bw
