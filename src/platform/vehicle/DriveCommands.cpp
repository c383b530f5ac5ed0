/*
 * Turns a script line into an autopilot drive plus a step that reports how it is going. startDrive
 * checks the path, time-out and bus before it touches the autopilot, so a bad command leaves the
 * current drive alone. The returned closure then gives running, done or failed, from the
 * autopilot's state and the deadline.
 */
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

// Reads args[0] unchecked, so callers must pass at least the path. The path flag picks between
// driving through the target's children and driving to its position.
Result<ScriptStep> startDrive(World& w, const std::vector<std::string>& args, bool path) {
    const std::string& where = args[0];
    Object* target = w.findPath(where);
    if (!target) {
        return Error{"no object at path '" + where + "'"};
    }
    if (path && target->childCount() == 0) {
        return Error{"'" + where + "' has no children to drive through"};
    }
    double timeout = kDefaultTimeout;
    if (args.size() > 1) {
        try {
            size_t used = 0;
            timeout = std::stod(args[1], &used);
            // stod stops at the first character it can't use, so comparing the length rejects
            // "12s". The negated test also rejects NaN, and the throw shares the catch with stod's
            // own errors.
            if (used != args[1].size() || !(timeout > 0)) throw std::invalid_argument("bad");
        } catch (...) {
            return Error{"the time-out must be a number of seconds above 0, not '" + args[1] + "'"};
        }
    }
    BusVehicle* bus = BusVehicle::active();
    if (!bus) {
        return Error{"there is no active player vehicle to drive"};
    }
    Autopilot* pilot = Autopilot::forVehicle(*bus);
    if (path) {
        pilot->drivePath(*target);
    } else {
        pilot->driveTo(target->transform().position());
    }
    // The bus may be destroyed while the script waits, so the closure holds a Ref and tests it on
    // each call.
    Ref<Autopilot> ref(pilot);
    Ticks deadline = w.clock().realNow + secondsToTicks(timeout);
    World* world = &w;
    std::string what = std::string(path ? "drive-path " : "drive-to ") + where;
    return [ref, deadline, world, what, timeout]() -> StepResult {
        Autopilot* a = ref.get();
        if (!a) return StepResult::failed(what + ": the bus went away");
        if (a->arrived()) {
            // Arrival alone isn't success, as the bus may have halted short. Testing it before
            // driving() and the deadline means a finished drive is judged by distance, even if
            // time ran out by the same call.
            if (a->distanceToGoal() <= a->arriveRadius) return StepResult::done();
            return StepResult::failed(what + ": the bus stopped " + metres(a->distanceToGoal()) +
                                      " from the target (allowed " + metres(a->arriveRadius) + ")");
        }
        if (!a->driving()) return StepResult::failed(what + ": the autopilot was stopped");
        if (world->clock().realNow >= deadline) {
            // Taken before stop(), so the message doesn't depend on what stopping does to the
            // goal.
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
                           [](World& w, const std::vector<std::string>& args) {
                               return startDrive(w, args, false);
                           }});
    registerScriptCommand(
        {"drive-path", "drive-path PATH [TIMEOUT]", 1, 2,
         [](World& w, const std::vector<std::string>& args) { return startDrive(w, args, true); }});
}

}  // namespace bw
