#pragma once
// A level's `traffic` rule (docs/levels.md "Traffic"): how many cars and people share its
// streets, which kinds of car, where cars appear and vanish, and the zebra crossings laid
// across the main road. Optional: a level without one has empty roads.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace bw::levels {

struct TrafficRule {
    float cars = 0;         // cars per km of road (both directions), at the normal density
    float pedestrians = 0;  // people per km of pavement (both sides), at the normal density
    std::vector<std::string> kinds;  // car kinds to draw from; empty: every kind
    std::vector<float> crossings;    // zebra crossings across the main road, metres along
    float spawn = 160;               // cars appear and vanish this far from the bus
    float turns = 0.3f;              // the chance a car takes a side street it passes
    float speed = 11;                // m/s a car drives where nothing slows it
    unsigned seed = 1;
};

// The car kinds a rule may name.
const std::vector<std::string>& trafficKinds();

// Reads doc["traffic"]; routeLength checks the crossings. Failures read
// "<label>: traffic: <what>".
[[nodiscard]] Result<TrafficRule> parseTrafficRule(const nlohmann::json& j, float routeLength,
                                                   const std::string& label);

}  // namespace bw::levels
