#include "level/LevelSelection.h"

#include <memory>

#include "menus/BusSelection.h"
#include "menus/MainMenuManager.h"
#include "shell/LaunchRequest.h"

namespace bw {

void ensureLevelSelection() {
    // Detached records: nothing owns them, they only carry the numbers, as the menu's own
    // instances do once the menu scene is gone.
    if (!MainMenuManager::Instance) {
        auto record = std::make_shared<MainMenuManager>();
        record->leveslNo = launchRequest().level.value_or(1);
        MainMenuManager::Instance = record;
    }
    if (!BusSelection::instance) {
        auto record = std::make_shared<BusSelection>();
        record->currentCar = launchRequest().bus.value_or(0);
        BusSelection::instance = record;
    }
}

int playedLevel() {
    return MainMenuManager::Instance ? MainMenuManager::Instance->leveslNo : 1;
}

int playedBus() {
    return BusSelection::instance ? BusSelection::instance->currentCar : 0;
}

int playedMode() {
    return MainMenuManager::mode;
}

void setPlayedLevel(int level) {
    ensureLevelSelection();
    MainMenuManager::Instance->leveslNo = level;
}

}  // namespace bw
