#pragma once
// The player's keys: each driving action has up to two keys, rebindable (the settings screen,
// the [controls] settings) and shown by the help overlay. Gamepad buttons are fixed and listed
// beside them. The "Horizontal" and "Vertical" axes read the steering and pedal actions.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/input/KeyCode.h"

namespace bw {

enum class Action {
    Accelerate = 0,
    Brake,
    SteerLeft,
    SteerRight,
    Handbrake,
    IndicatorLeft,
    IndicatorRight,
    Headlights,
    Horn,
    Camera,
    Pause,
    Count
};

struct ActionInfo {
    Action action;
    std::string_view name;   // the settings key: "accelerate", "steer_left", ...
    std::string_view label;  // what the help overlay and the settings screen show
    std::array<KeyCode, 2> defaults;
    std::string_view gamepad;  // the pad's fixed control, "" for none
};

namespace KeyBindings {

const std::vector<ActionInfo>& actions();
std::optional<Action> actionNamed(std::string_view name);

// The keys of an action (KeyCode::None for an empty slot).
std::array<KeyCode, 2> keys(Action a);
// Binds slot 0 or 1; a key already bound to another action is taken from it, so one key never
// does two things.
void bind(Action a, int slot, KeyCode key);
void resetToDefaults();

// "up, w": the keys as the settings file writes them; parse() reads that form back and fails
// (saying why) for a name it does not know or more than two keys.
std::string text(Action a);
[[nodiscard]] Result<std::array<KeyCode, 2>> parse(std::string_view text);
void set(Action a, std::array<KeyCode, 2> keys);

// The rows of the help overlay (F1): what, the keys, the gamepad; driving actions as bound
// now, then the keys that are always the same.
struct HelpRow {
    std::string what, keys, gamepad;
};
std::vector<HelpRow> helpRows();

bool held(Action a);
bool pressed(Action a);  // went down this frame

}  // namespace KeyBindings

}  // namespace bw
