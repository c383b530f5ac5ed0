/*
 * Adds the menu's component types to the registry it is handed, each under a text name spelled
 * exactly like its class. The compiler does not compare the string with the type beside it, so
 * after a class is renamed the old name still builds and has to be changed by hand.
 */
#include "menus/MenusComponents.h"

#include "menus/AlertMessage.h"
#include "menus/BusSelection.h"
#include "menus/LevelMapButtons.h"
#include "menus/LevelStarMarks.h"
#include "menus/LevelsLockManager.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuKeys.h"
#include "menus/RouteNetworkComplete.h"
#include "menus/TopSpeedText.h"
#include "menus/Turntable.h"
#include "menus/profileListener.h"
#include "menus/settingListner.h"

namespace bw {

void registerMenusComponents(ComponentRegistry& r) {
    r.add<MainMenuManager>("MainMenuManager");
    r.add<BusSelection>("BusSelection");
    r.add<LevelsLockManager>("LevelsLockManager");
    r.add<LevelStarMarks>("LevelStarMarks");
    r.add<LevelMapButtons>("LevelMapButtons");
    r.add<RouteNetworkComplete>("RouteNetworkComplete");
    r.add<profileListener>("profileListener");
    r.add<settingListner>("settingListner");
    r.add<AlertMessage>("AlertMessage");
    r.add<MenuKeys>("MenuKeys");
    r.add<Turntable>("Turntable");
    r.add<TopSpeedText>("TopSpeedText");
}

}  // namespace bw
