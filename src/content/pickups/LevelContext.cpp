/*
 * Reads the menu choices through their published instances, with fixed defaults when an instance
 * is null.
 */
#include "content/pickups/LevelContext.h"

#include "menus/BusSelection.h"
#include "menus/MainMenuManager.h"

namespace bw {

int selectedLevel() {
    return MainMenuManager::Instance ? MainMenuManager::Instance->leveslNo : 1;
}

int selectedBus() {
    return BusSelection::instance ? BusSelection::instance->currentCar : 0;
}

}  // namespace bw
