/*
 * Lets the keyboard work the menus by pressing the buttons of the topmost open panel: Escape takes
 * its back buttons, Enter its confirm buttons. With no panel open, Escape can ask through the
 * shared alert whether to quit.
 */
#include "menus/MenuKeys.h"

#include "menus/AlertMessage.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace bw {

namespace {

// Hidden or disabled buttons are passed over, so a list can name alternatives in order of
// preference.
bool pressFirst(const std::vector<Ref<Button>>& buttons) {
    for (const auto& ref : buttons) {
        Button* b = ref.get();
        if (b && b->gameObject()->activeInHierarchy() && b->interactable) return b->press();
    }
    return false;
}

}  // namespace

const MenuPanelKeys* MenuKeys::topPanel() const {
    // Searched from the end, so a panel that covers another must come later in the list.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        Object* p = it->panel.get();
        if (p && p->activeInHierarchy()) return &*it;
    }
    return nullptr;
}

void MenuKeys::update() {
    if (Input::getKeyDown(KeyCode::Escape)) {
        Escape();
    } else if (Input::getKeyDown(KeyCode::Return) || Input::getKeyDown(KeyCode::KeypadEnter)) {
        // While a text field has the focus, Enter is left to it.
        if (!UiSystem::instance().focusedField()) Enter();
    }
}

void MenuKeys::Escape() {
    const MenuPanelKeys* top = topPanel();
    if (top) {
        pressFirst(top->back);  // a panel without a back button (the loading screen) keeps Esc
        return;
    }
    if (!quitPrompt) return;
    if (auto& alert = AlertMessage::Instance) {
        // The empty last argument means that No simply closes the alert.
        alert->ShowAlert_YesNo("Quit", "Leave Busway?", [] { Device::quit(); }, {});
    }
}

void MenuKeys::Enter() {
    if (const MenuPanelKeys* top = topPanel()) pressFirst(top->confirm);
}

void MenuKeys::reflect(ClassBuilder<MenuKeys>& c) {
    c.field("panels", &MenuKeys::panels)
        .field("quitPrompt", &MenuKeys::quitPrompt)
        .op("Escape", &MenuKeys::Escape)
        .op("Enter", &MenuKeys::Enter);
}

}  // namespace bw
