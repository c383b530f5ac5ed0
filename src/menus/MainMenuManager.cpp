#include "menus/MainMenuManager.h"

namespace bw {

void MainMenuManager::onEnable() {
    if (!Instance || Instance.get() != this) Instance = self<MainMenuManager>();
}

void MainMenuManager::reflect(ClassBuilder<MainMenuManager>& c) {
    c.field("leveslNo", &MainMenuManager::leveslNo)
        .op("ShowRectangle", &MainMenuManager::ShowRectangle)
        .op("HideRectangle", &MainMenuManager::HideRectangle);
}

}  // namespace bw
