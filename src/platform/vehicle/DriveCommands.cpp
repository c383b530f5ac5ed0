#include "platform/vehicle/DriveCommands.h"

#include <cstdio>
#include <string>

#include "platform/core/ScriptCommands.h"
#include "platform/core/World.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw {

namespace {

constexpr double kDefaultTimeout = 120;

std::string metres(float m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f m", double(m));
    return buf;
}

ScriptStep startDrive(World& w, const std::vector<std::string>& args, std::string& error,
                      bool path) {
    const std::string& where = args[0];
    Object* target = w.findPath(where);
    if (!target) {
        error = "no object at path '" + where + "'";
        return {};
    }
    if (path && target->childCount() == 0) {
        error = "'" + where + "' has no children to drive through";
        return {};
    }
    double timeout = kDefaultTimeout;
    if (args.size() > 1) {
        try {
            size_t used = 0;
            timeout = std::stod(args[1], &used);
            if (used != args[1].size() || !(timeout > 0)) throw std::invalid_argument("bad");
        } catch (...) {
            error = "the time-out must be a number of seconds above 0, not '" + args[1] + "'";
            return {};
        }
    }
    BusVehicle* bus = BusVehicle::active();
    if (!bus) {
        error = "there is no active player vehicle to drive";
        return {};
    }
    Autopilot* pilot = Autopilot::forVehicle(*bus);
    if (path) {
        pilot->drivePath(*target);
    } else {
        pilot->driveTo(target->transform().position());
    }
    Ref<Autopilot> ref(pilot);
    Ticks deadline = w.clock().realNow + secondsToTicks(timeout);
    World* world = &w;
    std::string what = std::string(path ? "drive-path " : "drive-to ") + where;
    return [ref, deadline, world, what, timeout]() -> StepResult {
        Autopilot* a = ref.get();
        if (!a) return StepResult::failed(what + ": the bus went away");
        if (a->arrived()) {
            if (a->distanceToGoal() <= a->arriveRadius) return StepResult::done();
            return StepResult::failed(what + ": the bus stopped " + metres(a->distanceToGoal()) +
                                      " from the target (allowed " + metres(a->arriveRadius) + ")");
        }
        if (!a->driving()) return StepResult::failed(what + ": the autopilot was stopped");
        if (world->clock().realNow >= deadline) {
            float left = a->distanceToGoal();
            a->stop();
            return StepResult::failed(what + ": not there after " + std::to_string(int(timeout)) +
                                      " s; the bus is " + metres(left) + " away");
        }
        return StepResult::running();
    };
}

}  // namespace

void registerDriveCommands() {
    registerScriptCommand({"drive-to", "drive-to PATH [TIMEOUT]", 1, 2,
                           [](World& w, const std::vector<std::string>& args, std::string& error) {
                               return startDrive(w, args, error, false);
                           }});
    registerScriptCommand({"drive-path", "drive-path PATH [TIMEOUT]", 1, 2,
                           [](World& w, const std::vector<std::string>& args, std::string& error) {
                               return startDrive(w, args, error, true);
                           }});
}

}  // namespace bw
