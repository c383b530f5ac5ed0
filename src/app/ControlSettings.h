#pragma once
// Puts the settings' [controls] and [window] values where the game reads them (the key
// bindings, the driving scheme, the steering sensitivity) and hands the settings file to the
// game's settings screens (platform/core/UserSettings.h).
#include <string>

#include "app/Settings.h"

namespace bw {

void applyControlSettings(const Settings& settings);
// configFile: where screens write changes; empty keeps them for this run only.
void installUserSettings(const Settings& settings, const std::string& configFile);

}  // namespace bw
