/*
 * Hooks the ride recorder, ride report and script command into the module lists, storing the
 * functions for a later call instead of registering at once.
 */
#include "level/score/ScoreComponents.h"

#include "level/score/RideRecorder.h"
#include "level/score/RideReport.h"
#include "platform/core/ModuleHooks.h"
#include "platform/core/Registry.h"

namespace bw {

void registerScoreComponents(ComponentRegistry& r) {
    r.add<RideRecorder>("RideRecorder");
    r.add<RideReport>("RideReport");
}

void addScoreHooks(ModuleHooks& hooks) {
    hooks.components.push_back(registerScoreComponents);
    hooks.scriptCommands.push_back(registerScoreCommands);
}

}  // namespace bw
