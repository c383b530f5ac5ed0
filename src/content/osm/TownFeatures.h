#pragma once
// What stands beside an imported route, from the map's tags: buildings (their height from
// `height` or `building:levels`, else by kind), parks, grass and water, trees (single ones and
// rows) and street lamps, within reach of the route and clear of its road.
#include <functional>
#include <nlohmann/json.hpp>

#include "content/osm/MapPolyline.h"
#include "content/osm/RouteAssembly.h"

namespace bw::osm {

struct TownCounts {
    size_t buildings = 0, areas = 0, trees = 0, lamps = 0;
    size_t onTheRoad = 0;  // left out: they would stand on the road or its pavements
};

struct TownReach {
    float far = 250;     // metres from the route beyond which nothing is taken
    float clear = 8.5f;  // metres from the route's centre line kept free (road and pavements)
};

// The level file's "map" object for the extract around route (in the level's metres).
nlohmann::json townFeatures(const ExtractIndex& index,
                            const std::function<Vec2(const Node&)>& place, const MapPolyline& route,
                            TownReach reach, TownCounts& counts);

// A building's height in metres from its tags.
float buildingHeight(const Tags& tags);

}  // namespace bw::osm
