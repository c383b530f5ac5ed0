/*
 * Carries loaded settings into the running game in two steps. applyControlSettings pushes them
 * into the static state of KeyBindings, VehicleControls and ChaseCamera; installUserSettings gives
 * UserSettings a map of keys to text and a writer for changes. The second reads the bindings back
 * from KeyBindings, so it has to run after the first.
 */
#include "app/ControlSettings.h"

#include "app/SettingsFile.h"
#include "platform/core/UserSettings.h"
#include "platform/input/KeyBindings.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleControls.h"

namespace bw {

void applyControlSettings(const Settings& s) {
    KeyBindings::resetToDefaults();
    for (const auto& [action, text] : s.keyBindings) {
        auto a = KeyBindings::actionNamed(action);
        // An entry with an unknown action name or key text that does not parse is skipped, and
        // that action stays on the keys it had.
        if (auto keys = KeyBindings::parse(text); a && keys) KeyBindings::set(*a, *keys);
    }
    const std::string& scheme = s.controlScheme;
    // The keyboard and gamepad schemes match none of these three tests, so setScheme is not called
    // for them.
    if (scheme == "touch_buttons") VehicleControls::setScheme(ControlScheme::TouchButtons);
    if (scheme == "tilt") VehicleControls::setScheme(ControlScheme::Tilt);
    if (scheme == "steering_wheel") VehicleControls::setScheme(ControlScheme::SteeringWheel);
    VehicleControls::setOnScreenControls(scheme != "keyboard" && scheme != "gamepad");
    VehicleControls::setSteeringSensitivity(float(s.steeringSensitivity));
    ChaseCamera::setZoom(float(s.chaseZoom));
}

void installUserSettings(const Settings& s, const std::string& configFile) {
    std::map<std::string, std::string> current(s.raw.begin(), s.raw.end());
    auto fill = [&](const std::string& key, const std::string& value) {
        current.emplace(key, value);  // what the file says wins over the default
    };
    fill("window.width", std::to_string(s.windowWidth));
    fill("window.height", std::to_string(s.windowHeight));
    fill("window.fullscreen", s.fullscreen ? "true" : "false");
    fill("window.vsync", s.vsync ? "true" : "false");
    fill("controls.scheme", s.controlScheme);
    fill("controls.steering_sensitivity", std::to_string(s.steeringSensitivity));
    fill("traffic.density", s.trafficDensity);
    // Assigned, not filled: the binding in force replaces the file's text for that key, which may
    // not have parsed.
    for (const auto& a : KeyBindings::actions())
        current["controls." + std::string(a.name)] = KeyBindings::text(a.action);
    UserSettings::Writer writer;
    if (!configFile.empty()) {
        // The path is captured by value because the writer is handed on and can be called after
        // this function has returned.
        writer = [configFile](const std::string& key, const std::string& literal) {
            return writeSetting(configFile, key, literal);
        };
    }
    UserSettings::install(std::move(writer), std::move(current));
}

}  // namespace bw
