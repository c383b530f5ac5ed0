#include <charconv>
#include <cmath>

#include "platform/core/ModuleHooks.h"
#include "platform/core/ScriptCommands.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"

namespace bw {

namespace {

bool parseKey(const std::string& word, KeyCode& out, std::string& error) {
    auto code = keyCodeFromName(word);
    if (!code) {
        error =
            "unknown key \"" + word + "\" (a letter or digit, space, return, left, mouse0, f5...)";
        return false;
    }
    out = *code;
    return true;
}

bool parseNumber(const std::string& word, float& out, std::string& error) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    if (ec != std::errc() || p != end || !std::isfinite(out)) {
        error = "expected a number, found \"" + word + "\"";
        return false;
    }
    return true;
}

// A step that does `then` after one frame has run, then is done.
ScriptStep afterOneFrame(std::function<void()> then) {
    return [then, fired = false]() mutable -> StepResult {
        if (!fired) {
            fired = true;
            then();
            return StepResult::running();
        }
        return StepResult::done();
    };
}

ScriptStep keyCommand(const std::vector<std::string>& args, std::string& error, int mode) {
    KeyCode key;
    if (!parseKey(args[0], key, error)) return {};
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
        return afterOneFrame([send] { send(false); });
    }
    send(mode == 1);
    return {};
}

ScriptStep pointCommand(const std::vector<std::string>& args, std::string& error, bool click) {
    float x = 0, y = 0;
    if (!parseNumber(args[0], x, error) || !parseNumber(args[1], y, error)) return {};
    // Scripts give window pixels from the top-left corner, as a screenshot or any desktop
    // tool shows them; input positions count from the bottom.
    Input::queueMouseMove(Vec2(x, float(Screen::height()) - y));
    if (!click) return {};
    Input::queueMouseButton(0, true);
    return afterOneFrame([] { Input::queueMouseButton(0, false); });
}

}  // namespace

void registerInputComponents(ComponentRegistry&) {
    registerScriptCommand(
        {"key-press", "key-press KEY", 1, 1,
         [](World&, const auto& args, std::string& error) { return keyCommand(args, error, 0); }});
    registerScriptCommand(
        {"key-down", "key-down KEY", 1, 1,
         [](World&, const auto& args, std::string& error) { return keyCommand(args, error, 1); }});
    registerScriptCommand(
        {"key-up", "key-up KEY", 1, 1,
         [](World&, const auto& args, std::string& error) { return keyCommand(args, error, 2); }});
    registerScriptCommand(
        {"type", "type TEXT...", 1, 64, [](World&, const auto& args, std::string&) -> ScriptStep {
             std::string text;
             for (const auto& a : args)
                 text += (text.empty() ? "" : " ") + a;
             Input::queueText(text);
             return {};
         }});
    registerScriptCommand(
        {"mouse-move", "mouse-move X Y", 2, 2, [](World&, const auto& args, std::string& error) {
             return pointCommand(args, error, false);
         }});
    registerScriptCommand(
        {"click-at", "click-at X Y", 2, 2, [](World&, const auto& args, std::string& error) {
             return pointCommand(args, error, true);
         }});
    registerScriptCommand({"tilt", "tilt X|off", 1, 1,
                           [](World&, const auto& args, std::string& error) -> ScriptStep {
                               if (args[0] == "off") {
                                   Input::setAccelerometer(std::nullopt);
                                   return {};
                               }
                               float x = 0;
                               if (!parseNumber(args[0], x, error)) return {};
                               x = std::clamp(x, -1.0f, 1.0f);
                               Input::setAccelerometer(Vec3(x, -std::sqrt(1 - x * x), 0));
                               return {};
                           }});
}

void addInputHooks(ModuleHooks& hooks) {
    hooks.components.push_back(registerInputComponents);
}

}  // namespace bw
