#pragma once
// What the level scene reads from the menus: the level picked on the map and the bus on
// display in the garage. A level scene loaded on its own (a test, `--scene level`) plays
// level 1 with bus 0.
namespace bw {

int selectedLevel();  // MainMenuManager::Instance->leveslNo, or 1
int selectedBus();    // BusSelection::instance->currentCar, or 0

}  // namespace bw
