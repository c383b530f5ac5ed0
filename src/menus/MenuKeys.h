#pragma once
// Keyboard handling of the menu for desktop players: Esc presses the back button of the
// topmost shown panel (or asks whether to quit when no panel has one), Enter presses its main
// button. The panels are listed in the scene from bottom to top; the last shown one is on top.
// Enter is left to an input field that has the keyboard focus.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

struct MenuPanelKeys {
    ObjectRef panel;
    std::vector<Ref<Button>> back;     // the first shown, pressable one is pressed on Esc
    std::vector<Ref<Button>> confirm;  // ... on Enter
    static void reflect(RecordBuilder<MenuPanelKeys>& r) {
        r.field("panel", &MenuPanelKeys::panel)
            .field("back", &MenuPanelKeys::back)
            .field("confirm", &MenuPanelKeys::confirm);
    }
};

class MenuKeys : public Component {
  public:
    std::vector<MenuPanelKeys> panels;
    bool quitPrompt = true;  // Esc with no back button asks through the alert dialog

    void update() override;

    // What the keys would press now (scripts and tests call these too).
    void Escape();
    void Enter();
    const MenuPanelKeys* topPanel() const;

    static void reflect(ClassBuilder<MenuKeys>& c);
};

}  // namespace bw
