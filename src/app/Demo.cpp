/*
 * Sets up a fresh data directory and script for a self-playing run, and stops the autopilot when
 * the player steps in. Preparation rewrites the command line's data directory and script, so it
 * must run before either is used.
 */
#include "app/Demo.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/Paths.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw {

namespace fs = std::filesystem;

namespace {

// Marks a folder as the demo's own, so a later demo may clear it and nothing else.
constexpr const char* kMarker = ".busway-demo";

}  // namespace

Status prepareDemo(CommandLine& cl) {
    fs::path base = cl.dataDir.empty() ? fs::path(defaultDataDir()) : fs::path(cl.dataDir);
    fs::path dir = base / "demo";
    std::error_code ec;
    if (fs::exists(dir, ec)) {
        // This test has to come before remove_all: a "demo" folder without the marker may hold
        // someone's own files.
        if (!fs::exists(dir / kMarker, ec)) {
            return Error{"--demo: " + dir.string() +
                         " exists and is not a demo data directory; move it away or pick another "
                         "--data-dir"};
        }
        // A failed clear ends the demo here, since leftover files would mean it does not start
        // anew.
        fs::remove_all(dir, ec);
        if (ec) {
            return Error{"--demo: cannot clear " + dir.string() + ": " + ec.message()};
        }
    }
    fs::create_directories(dir, ec);
    if (ec) {
        return Error{"--demo: cannot create " + dir.string() + ": " + ec.message()};
    }
    // Without the marker, the next demo would refuse this directory.
    std::ofstream(dir / kMarker) << "busway --demo plays here; each demo starts it anew\n";
    fs::path assets = cl.assetsDir.empty() ? fs::path(defaultAssetsDir()) : fs::path(cl.assetsDir);
    cl.dataDir = dir.string();
    cl.script = (assets / "scripts" / "journey.txt").string();
    return {};
}

bool playerWantsControl() {
    return Input::anyKeyDown() || Input::getMouseButtonDown(0) || Input::getMouseButtonDown(1) ||
           Input::getMouseButtonDown(2);
}

void handControlToPlayer(const std::string& why) {
    // With no active bus, or a bus without an autopilot, there is nothing to stop and only the
    // message is logged.
    if (BusVehicle* bus = BusVehicle::active()) {
        if (Autopilot* pilot = bus->gameObject()->getComponent<Autopilot>()) pilot->stop();
    }
    logInfo("demo: " + why + "; the game is yours");
}

}  // namespace bw
