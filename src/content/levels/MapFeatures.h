#pragma once
// A level's `map` key (docs/levels.md "The map"): what stands beside the route at places of
// its own rather than by rule along it, as an imported town brings it: buildings as
// footprints raised to their height, parks, grass and water as outlines on the ground, single
// trees and street lamps. Coordinates are the level's own [x, z] metres.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace bw::levels {

struct MapBuilding {
    std::vector<Vec2> outline;  // at least 3 corners, either way round
    float height = 8;
    Vec4 color{0.86f, 0.82f, 0.74f, 1};
    Vec4 roof{0.45f, 0.42f, 0.4f, 1};
};

struct MapArea {
    std::string kind;  // "park", "grass" or "water"
    std::vector<Vec2> outline;
};

struct MapFeatures {
    std::vector<MapBuilding> buildings;
    std::vector<MapArea> areas;
    std::vector<Vec2> trees;
    std::vector<Vec2> lamps;
    bool empty() const {
        return buildings.empty() && areas.empty() && trees.empty() && lamps.empty();
    }
};

// Reads doc["map"]. Its faults, one line each, read "<label>: map.buildings[3]: <what>".
Status parseMapFeatures(const nlohmann::json& j, const std::string& label, MapFeatures& out);

}  // namespace bw::levels
