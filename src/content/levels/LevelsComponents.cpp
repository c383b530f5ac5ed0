/*
 * Enters the four level components in the registry, each under its own class name;
 * LevelsEnableManager also adds LevelBuilder and LevelFileWatch directly.
 */
#include "content/levels/LevelsComponents.h"

#include "content/levels/LampHeads.h"
#include "content/levels/LevelBuilder.h"
#include "content/levels/LevelFileWatch.h"
#include "content/levels/LevelsEnableManager.h"
#include "platform/core/Registry.h"

namespace bw {

void registerLevelsComponents(ComponentRegistry& r) {
    r.add<LevelBuilder>("LevelBuilder");
    r.add<LevelsEnableManager>("LevelsEnableManager");
    r.add<LevelFileWatch>("LevelFileWatch");
    r.add<LampHeads>("LampHeads");
}

}  // namespace bw
