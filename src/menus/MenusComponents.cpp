#include "menus/MenusComponents.h"

#include "menus/BusSelection.h"
#include "menus/MainMenuManager.h"

namespace bw {

void registerMenusComponents(ComponentRegistry& r) {
    r.add<MainMenuManager>("MainMenuManager");
    r.add<BusSelection>("BusSelection");
}

}  // namespace bw
