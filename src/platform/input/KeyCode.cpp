/*
 * Turns key names into key codes and back. keyCodeFromName lower-cases the name, then tries a
 * single printable character, the name table and last the numbered families such as f1 or mouse0.
 * keyCodeName walks the same forms from the code's side, so the two must change together when a
 * name or family is added.
 */
#include "platform/input/KeyCode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace bw {

namespace {

struct NamedKey {
    std::string_view name;
    KeyCode code;
};

// Searched from the top in both directions. Names are in lower case because the input is lowered
// before comparing. Return is listed twice: both spellings are read, but the first entry,
// "return", is the one written.
constexpr std::array kNamedKeys{
    NamedKey{"backspace", KeyCode::Backspace},
    NamedKey{"tab", KeyCode::Tab},
    NamedKey{"return", KeyCode::Return},
    NamedKey{"enter", KeyCode::Return},
    NamedKey{"pause", KeyCode::Pause},
    NamedKey{"escape", KeyCode::Escape},
    NamedKey{"space", KeyCode::Space},
    NamedKey{"delete", KeyCode::Delete},
    NamedKey{"up", KeyCode::UpArrow},
    NamedKey{"down", KeyCode::DownArrow},
    NamedKey{"left", KeyCode::LeftArrow},
    NamedKey{"right", KeyCode::RightArrow},
    NamedKey{"insert", KeyCode::Insert},
    NamedKey{"home", KeyCode::Home},
    NamedKey{"end", KeyCode::End},
    NamedKey{"pageup", KeyCode::PageUp},
    NamedKey{"pagedown", KeyCode::PageDown},
    NamedKey{"capslock", KeyCode::CapsLock},
    NamedKey{"leftshift", KeyCode::LeftShift},
    NamedKey{"rightshift", KeyCode::RightShift},
    NamedKey{"leftctrl", KeyCode::LeftControl},
    NamedKey{"rightctrl", KeyCode::RightControl},
    NamedKey{"leftalt", KeyCode::LeftAlt},
    NamedKey{"rightalt", KeyCode::RightAlt},
    NamedKey{"menu", KeyCode::Menu},
    NamedKey{"comma", KeyCode::Comma},
    NamedKey{"period", KeyCode::Period},
    NamedKey{"minus", KeyCode::Minus},
    NamedKey{"equals", KeyCode::Equals},
    NamedKey{"slash", KeyCode::Slash},
    NamedKey{"keypadenter", KeyCode::KeypadEnter},
};

std::string lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// "f5" -> 5, "mouse0" -> 0: the number after a prefix, or -1.
int numberAfter(std::string_view s, std::string_view prefix) {
    // At least one and at most two characters may follow the prefix, so n cannot pass 99: "f" and
    // "f123" both give -1.
    if (!s.starts_with(prefix) || s.size() == prefix.size() || s.size() > prefix.size() + 2)
        return -1;
    int n = 0;
    for (char c : s.substr(prefix.size())) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
    std::string n = lower(name);
    if (n.size() == 1 && std::isgraph(static_cast<unsigned char>(n[0]))) return KeyCode(n[0]);
    for (const auto& k : kNamedKeys) {
        if (k.name == n) return k.code;
    }
    // Counts from F1, so the enum must keep F1 to F12 consecutive: "f5" gives F1 + 4. "f0" and
    // "f13" match nothing further down and end as nullopt.
    if (int f = numberAfter(n, "f"); f >= 1 && f <= 12) return KeyCode(int(KeyCode::F1) + f - 1);
    if (int m = numberAfter(n, "mouse"); m >= 0 && m <= 6) return KeyCode(int(KeyCode::Mouse0) + m);
    if (int j = numberAfter(n, "joystickbutton"); j >= 0 && j <= 19) {
        return KeyCode(int(KeyCode::JoystickButton0) + j);
    }
    if (int d = numberAfter(n, "keypad"); d >= 0 && d <= 9)
        return KeyCode(int(KeyCode::Keypad0) + d);
    return std::nullopt;
}

std::string keyCodeName(KeyCode code) {
    int c = int(code);
    if (c > 32 && c < 127) return std::string(1, char(c));
    for (const auto& k : kNamedKeys) {
        if (k.code == code) return std::string(k.name);
    }
    if (c >= int(KeyCode::F1) && c <= int(KeyCode::F12))
        return "f" + std::to_string(c - int(KeyCode::F1) + 1);
    if (c >= int(KeyCode::Mouse0) && c <= int(KeyCode::Mouse6)) {
        return "mouse" + std::to_string(c - int(KeyCode::Mouse0));
    }
    if (c >= int(KeyCode::JoystickButton0) && c <= int(KeyCode::JoystickButton19)) {
        return "joystickbutton" + std::to_string(c - int(KeyCode::JoystickButton0));
    }
    if (c >= int(KeyCode::Keypad0) && c <= int(KeyCode::Keypad9)) {
        return "keypad" + std::to_string(c - int(KeyCode::Keypad0));
    }
    // Last resort for a code with no name; keyCodeFromName does not read this form back.
    return "key" + std::to_string(c);
}

}  // namespace bw
