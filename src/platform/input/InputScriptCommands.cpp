/*
 * Turns the words of an automation script into input. A handler parses its arguments first, so a
 * bad one returns an error before anything is fed, then calls Input and returns a step. Keys,
 * clicks, moves and text go through the event queue, while tilt and pad axes are set directly. The
 * step is empty when nothing is left to do; a key press or click returns one that queues the
 * release later.
 */
#include <charconv>
#include <cmath>

#include "platform/core/ModuleHooks.h"
#include "platform/core/Registry.h"
#include "platform/core/ScriptCommands.h"
#include "platform/input/IdleFrameRate.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"

namespace bw {

namespace {

Result<KeyCode> parseKey(const std::string& word) {
    auto code = keyCodeFromName(word);
    if (!code) {
        return Error{"unknown key \"" + word +
                     "\" (a letter or digit, space, return, left, mouse0, f5...)"};
    }
    return *code;
}

Result<float> parseNumber(const std::string& word) {
    const char* end = word.data() + word.size();
    float out = 0;
    auto [p, ec] = std::from_chars(word.data(), end, out);
    // The whole word must be used up, so "12px" fails although from_chars reads the 12. from_chars
    // also accepts "inf" and "nan", which the finite check turns away before they can reach
    // positions or axes.
    if (ec != std::errc() || p != end || !std::isfinite(out))
        return Error{"expected a number, found \"" + word + "\""};
    return out;
}

// A step that does `then` after one frame has run, then is done.
ScriptStep afterOneFrame(std::function<void()> then) {
    // The lambda is mutable because fired has to survive between calls. The first call runs the
    // action and reports running, which keeps the step alive for one more call; the second reports
    // done without running it again.
    return [then, fired = false]() mutable -> StepResult {
        if (!fired) {
            fired = true;
            then();
            return StepResult::running();
        }
        return StepResult::done();
    };
}

// Mode 0 presses now and releases later, 1 only presses, 2 only releases. args[0] is read without
// a size check, so the caller must pass at least one word.
Result<ScriptStep> keyCommand(const std::vector<std::string>& args, int mode) {
    auto parsed = parseKey(args[0]);
    if (!parsed) return parsed.failure();
    KeyCode key = *parsed;
    // Mouse buttons share KeyCode with the keys but are queued by button index. The subtraction
    // needs Mouse0 to Mouse6 to be consecutive: Mouse2 becomes button 2.
    bool mouse = int(key) >= int(KeyCode::Mouse0) && int(key) <= int(KeyCode::Mouse6);
    auto send = [key, mouse](bool down) {
        if (mouse) {
            Input::queueMouseButton(int(key) - int(KeyCode::Mouse0), down);
        } else {
            Input::queueKey(key, down);
        }
    };
    if (mode == 0) {
        send(true);
        // Queuing the release here as well would let a single beginFrame apply both, putting press
        // and release in the same frame.
        return afterOneFrame([send] { send(false); });
    }
    send(mode == 1);
    return ScriptStep{};
}

Result<ScriptStep> pointCommand(const std::vector<std::string>& args, bool click) {
    auto x = parseNumber(args[0]);
    if (!x) return x.failure();
    auto y = parseNumber(args[1]);
    if (!y) return y.failure();
    // Scripts give window pixels from the top-left corner, as a screenshot or any desktop
    // tool shows them; input positions count from the bottom.
    Input::queueMouseMove(Vec2(*x, float(Screen::height()) - *y));
    if (!click) return ScriptStep{};
    // Queued after the move because a button event carries no position of its own and happens
    // wherever the mouse is by then.
    Input::queueMouseButton(0, true);
    return afterOneFrame([] { Input::queueMouseButton(0, false); });
}

}  // namespace

void registerInputComponents(ComponentRegistry& registry) {
    registry.add<IdleFrameRate>("IdleFrameRate");
    registerScriptCommand({"key-press", "key-press KEY", 1, 1,
                           [](World&, const auto& args) { return keyCommand(args, 0); }});
    registerScriptCommand({"key-down", "key-down KEY", 1, 1,
                           [](World&, const auto& args) { return keyCommand(args, 1); }});
    registerScriptCommand({"key-up", "key-up KEY", 1, 1,
                           [](World&, const auto& args) { return keyCommand(args, 2); }});
    registerScriptCommand(
        {"type", "type TEXT...", 1, 64, [](World&, const auto& args) -> Result<ScriptStep> {
             // Words are joined with single spaces, so the arguments "bus" and "stop" arrive as
             // one text event, "bus stop".
             std::string text;
             for (const auto& a : args)
                 text += (text.empty() ? "" : " ") + a;
             Input::queueText(text);
             return ScriptStep{};
         }});
    registerScriptCommand({"mouse-move", "mouse-move X Y", 2, 2,
                           [](World&, const auto& args) { return pointCommand(args, false); }});
    registerScriptCommand({"click-at", "click-at X Y", 2, 2,
                           [](World&, const auto& args) { return pointCommand(args, true); }});
    registerScriptCommand(
        {"tilt", "tilt X|off", 1, 1, [](World&, const auto& args) -> Result<ScriptStep> {
             // Checked before parsing, since "off" would fail as a number.
             if (args[0] == "off") {
                 Input::setAccelerometer(std::nullopt);
                 return ScriptStep{};
             }
             auto parsed = parseNumber(args[0]);
             if (!parsed) return parsed.failure();
             // Clamping keeps 1 - x * x from going negative, where the square root would be NaN.
             // The vector then has length 1 g: x = 0.6 gives y = -0.8, and x = 0 gives the upright
             // (0, -1, 0).
             float x = std::clamp(*parsed, -1.0f, 1.0f);
             Input::setAccelerometer(Vec3(x, -std::sqrt(1 - x * x), 0));
             return ScriptStep{};
         }});
    registerScriptCommand(
        {"pad-axis", "pad-axis left-x|left-y|right-x|right-y|left-trigger|right-trigger VALUE", 2,
         2, [](World&, const auto& args) -> Result<ScriptStep> {
             // The position in this table is passed on as the axis number, so the order must match
             // GamepadAxis.
             static const char* names[kGamepadAxes] = {"left-x",  "left-y",       "right-x",
                                                       "right-y", "left-trigger", "right-trigger"};
             int axis = -1;
             for (int i = 0; i < kGamepadAxes; ++i)
                 if (args[0] == names[i]) axis = i;
             if (axis < 0)
                 return Error{"unknown axis \"" + args[0] +
                              "\" (left-x, left-y, right-x, right-y, left-trigger, right-trigger)"};
             auto parsed = parseNumber(args[1]);
             if (!parsed) return parsed.failure();
             Input::setGamepadAxis(axis, *parsed);  // held until set again
             return ScriptStep{};
         }});
}

void addInputHooks(ModuleHooks& hooks) {
    // Only stores the function; the component and the commands are registered when the hook is
    // run.
    hooks.components.push_back(registerInputComponents);
}

}  // namespace bw
