#pragma once
// How much of a level's traffic rule plays: the player's setting ("traffic.density" in
// settings.toml: off, light, normal, busy), unless the command line's --traffic says
// otherwise for the run.
#include <optional>
#include <string>
#include <string_view>

namespace bw {

enum class TrafficDensity { Off, Light, Normal, Busy };

std::optional<TrafficDensity> trafficDensityNamed(std::string_view name);
const char* trafficDensityName(TrafficDensity d);
float trafficDensityFactor(TrafficDensity d);  // 0, 0.5, 1, 1.7 times the rule's numbers

// --traffic: holds for the run, whatever the file says; nullopt gives the setting back.
void setTrafficDensityOverride(std::optional<TrafficDensity> d);
// The override, else the setting, else normal.
TrafficDensity currentTrafficDensity();

}  // namespace bw
