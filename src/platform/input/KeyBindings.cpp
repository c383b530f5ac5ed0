/*
 * Maps each driving action to up to two keys and answers whether an action is held or was just
 * pressed. The built-in list supplies names, labels and defaults; a separate table holds the
 * current keys and is what bind, set and resetToDefaults change. Rebinding keeps a key on one
 * action at a time. Key state itself comes from Input, so held and pressed are as fresh as its
 * last beginFrame.
 */
#include "platform/input/KeyBindings.h"

#include <algorithm>

#include "platform/core/Trim.h"
#include "platform/input/Input.h"

namespace bw {

namespace {

using K = KeyCode;

// Row order is the order of the help screen; lookups go by the action value instead. No default
// key appears twice, and resetToDefaults relies on that because it does not check.
const std::vector<ActionInfo> kActions = {
    {Action::Accelerate, "accelerate", "Accelerate", {K::UpArrow, K::W}, "right trigger"},
    {Action::Brake, "brake", "Brake / reverse", {K::DownArrow, K::S}, "left trigger"},
    {Action::SteerLeft, "steer_left", "Steer left", {K::LeftArrow, K::A}, "left stick"},
    {Action::SteerRight, "steer_right", "Steer right", {K::RightArrow, K::D}, "left stick"},
    {Action::Handbrake, "handbrake", "Handbrake", {K::Space, K::None}, "A"},
    {Action::IndicatorLeft, "indicator_left", "Left indicator", {K::Q, K::None}, "left bumper"},
    {Action::IndicatorRight, "indicator_right", "Right indicator", {K::E, K::None}, "right bumper"},
    {Action::Headlights, "headlights", "Headlights", {K::L, K::None}, "Y"},
    {Action::Horn, "horn", "Horn", {K::H, K::None}, "X"},
    {Action::Camera, "camera", "Camera view", {K::C, K::None}, "right stick click"},
    {Action::Pause, "pause", "Pause / back", {K::Escape, K::None}, "start / B"},
};

// Filled from kActions on the first call, which must therefore come after kActions is constructed.
// Indexing by action is unchecked, so Action::Count must not be passed.
std::array<std::array<KeyCode, 2>, size_t(Action::Count)>& table() {
    static auto t = [] {
        std::array<std::array<KeyCode, 2>, size_t(Action::Count)> init{};
        for (const auto& a : kActions)
            init[size_t(a.action)] = a.defaults;
        return init;
    }();
    return t;
}

}  // namespace

namespace KeyBindings {

const std::vector<ActionInfo>& actions() {
    return kActions;
}

std::optional<Action> actionNamed(std::string_view name) {
    for (const auto& a : kActions)
        if (a.name == name) return a.action;
    return std::nullopt;
}

std::array<KeyCode, 2> keys(Action a) {
    return table()[size_t(a)];
}

// Takes the key away from whatever held it, this action's other slot included. Binding A to the
// horn leaves steer left with just the left arrow. K::None empties the slot.
void bind(Action a, int slot, KeyCode key) {
    if (slot < 0 || slot > 1 || a == Action::Count) return;
    if (key != K::None) {
        for (auto& other : table())
            std::replace(other.begin(), other.end(), key, K::None);
    }
    table()[size_t(a)][size_t(slot)] = key;
}

// Slots are bound in turn, so giving the same key twice ends with slot 0 empty and the key in slot
// 1.
void set(Action a, std::array<KeyCode, 2> k) {
    if (a == Action::Count) return;
    bind(a, 0, k[0]);
    bind(a, 1, k[1]);
}

void resetToDefaults() {
    for (const auto& a : kActions)
        table()[size_t(a.action)] = a.defaults;
}

std::string text(Action a) {
    std::string out;
    for (KeyCode k : keys(a)) {
        if (k == K::None) continue;
        out += (out.empty() ? "" : ", ") + keyCodeName(k);
    }
    return out;
}

// Reads up to two comma-separated key names. Blank text yields two empty slots, and a trailing
// comma is accepted because the loop stops once nothing but space is left.
Result<std::array<KeyCode, 2>> parse(std::string_view s) {
    std::array<KeyCode, 2> out{K::None, K::None};
    size_t n = 0;
    while (!trim(s).empty()) {
        size_t comma = s.find(',');
        std::string_view word = trim(s.substr(0, comma));
        s = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
        auto code = keyCodeFromName(word);
        if (!code || *code == K::None) return Error{"unknown key \"" + std::string(word) + "\""};
        // Checked after the name, so a third word that is no key reports an unknown key instead.
        if (n == out.size()) return Error{"at most two keys"};
        out[n++] = *code;
    }
    return out;
}

// Action rows show the current bindings, with "-" for an action that has no keys; the rows added
// at the end are fixed text that rebinding does not alter.
std::vector<HelpRow> helpRows() {
    std::vector<HelpRow> rows;
    for (const auto& a : kActions) {
        std::string keys = text(a.action);
        rows.push_back({std::string(a.label), keys.empty() ? "-" : keys, std::string(a.gamepad)});
    }
    rows.push_back({"Move between buttons", "arrows, tab", "d-pad, left stick"});
    rows.push_back({"Press the button", "return", "A"});
    rows.push_back({"This help", "f1", ""});
    rows.push_back({"Frame times", "f3", ""});
    rows.push_back({"Screenshot", "f12", ""});
    return rows;
}

bool held(Action a) {
    for (KeyCode k : keys(a))
        if (k != K::None && Input::getKey(k)) return true;
    return false;
}

// Looks at key edges, so pressing the second key while the first is still held counts as a new
// press.
bool pressed(Action a) {
    for (KeyCode k : keys(a))
        if (k != K::None && Input::getKeyDown(k)) return true;
    return false;
}

}  // namespace KeyBindings

}  // namespace bw
