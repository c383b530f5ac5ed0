/*
 * Writes the keys now bound to an action into the Text on the same object, asking the bindings
 * again on each update, so a rebinding shows without any notice being sent.
 */
#include "level/cockpit/KeyHint.h"

#include <cctype>

#include "platform/core/Object.h"
#include "platform/core/Widgets.h"
#include "platform/input/KeyBindings.h"

namespace bw {

namespace {

std::string shown(KeyCode k) {
    std::string name = keyCodeName(k);
    if (!name.empty()) name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

}  // namespace

std::string KeyHint::hintFor(const std::string& action) {
    std::optional<Action> a = KeyBindings::actionNamed(action);
    if (!a) return "";
    std::string out;
    for (KeyCode k : KeyBindings::keys(*a)) {
        if (k == KeyCode::None) continue;
        // The separator waits for a first name, so a skipped None leaves no stray slash.
        out += (out.empty() ? "" : " / ") + shown(k);
    }
    return out;
}

void KeyHint::update() {
    Text* t = gameObject() ? gameObject()->getComponent<Text>() : nullptr;
    if (!t) return;
    std::string hint = hintFor(action);
    // Setting the text only on a change spares the Text needless work each frame.
    if (t->text != hint) t->setText(hint);
}

void KeyHint::reflect(ClassBuilder<KeyHint>& c) {
    c.field("action", &KeyHint::action);
}

}  // namespace bw
