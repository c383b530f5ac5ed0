#include "app/Demo.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/Paths.h"
#include "platform/core/Log.h"
#include "platform/core/PrivateFile.h"
#include "platform/input/Input.h"
#include "platform/store/DataDirLock.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw {

namespace fs = std::filesystem;

namespace {

// Marks a folder as the demo's own, so a later demo may clear it and nothing else.
constexpr const char* kMarker = ".busway-demo";

// Empties a demo folder another demo may be playing in: only once its lock is held, so a
// running demo's store is never pulled from under it. The lock file itself stays (removing it
// would let a third process lock a new one while this one still holds the old).
Status clearDemoDir(const fs::path& dir) {
    auto held = DataDirLock::acquire(dir.string());
    if (!held) {
        return Error{"--demo: the data directory " + dir.string() +
                     " is used by another Busway process; nothing in it was removed (" +
                     held.error() + ")"};
    }
    const fs::path lockFile = (*held)->path();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path() == lockFile) continue;
        fs::remove_all(entry.path(), ec);
        if (ec) return Error{"--demo: cannot clear " + dir.string() + ": " + ec.message()};
    }
    if (ec) return Error{"--demo: cannot clear " + dir.string() + ": " + ec.message()};
    // The lock goes with held here; the game takes it again as it opens the store, and a
    // demo starting in between finds nothing of this one's to lose.
    return {};
}

}  // namespace

Status prepareDemo(CommandLine& cl) {
    fs::path base = cl.dataDir.empty() ? fs::path(defaultDataDir()) : fs::path(cl.dataDir);
    fs::path dir = base / "demo";
    std::error_code ec;
    if (fs::exists(dir, ec)) {
        if (!fs::exists(dir / kMarker, ec)) {
            return Error{"--demo: " + dir.string() +
                         " exists and is not a demo data directory; move it away or pick another "
                         "--data-dir"};
        }
        if (auto cleared = clearDemoDir(dir); !cleared) return cleared;
    }
    if (auto made = makePrivateDirectories(dir.string()); !made) {
        return Error{"--demo: " + made.error()};
    }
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
