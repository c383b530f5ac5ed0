#pragma once
// The main menu's controller. The level scene reads the level picked here through
// `Instance` after the menu scene is gone, so `Instance` is never cleared.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class MainMenuManager : public Component {
  public:
    static inline std::shared_ptr<MainMenuManager> Instance;
    static inline int mode = 0;

    int leveslNo = 1;

    void onEnable() override;

    // Hooks the stops call around the boarding; they do nothing.
    void ShowRectangle() {}
    void HideRectangle() {}

    static void reflect(ClassBuilder<MainMenuManager>& c);
};

}  // namespace bw
