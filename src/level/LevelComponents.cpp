/*
 * Fills the caller's registry with the level scene's component types, each under a string that
 * equals its class name, so code holding the registry can refer to them without including their
 * headers.
 */
#include "level/LevelComponents.h"

#include "level/ActiveBus.h"
#include "level/CoinsPaidText.h"
#include "level/DoorController.h"
#include "level/GameManager.h"
#include "level/HoldUnderAds.h"
#include "level/LevelFailWatch.h"
#include "level/PlayerScript.h"
#include "level/WalkCycle.h"

namespace bw {

void registerLevelComponents(ComponentRegistry& r) {
    r.add<GameManager>("GameManager");
    r.add<WalkCycle>("WalkCycle");
    r.add<CoinsPaidText>("CoinsPaidText");
    r.add<ActiveBus>("ActiveBus");
    r.add<PlayerScript>("PlayerScript");
    r.add<DoorController>("DoorController");
    r.add<LevelFailWatch>("LevelFailWatch");
    r.add<HoldUnderAds>("HoldUnderAds");
}

}  // namespace bw
