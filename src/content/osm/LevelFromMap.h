#pragma once
// `busway import-osm`: a level file made from a bus route of a map extract. The route's ways
// become a `points` route (projected to metres around its start, tight corners smoothed where
// a few metres' shift does it, else refused naming the way and node), its stops `Pick` stops
// and its last the `Drop`, the street's width comes from its lanes or its class, side streets
// become junctions, and the buildings, parks, water, trees and lamps beside it the level's
// `map` (docs/real-towns.md).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/osm/TownFeatures.h"
#include "platform/core/Result.h"
#include "platform/osm/OsmData.h"

namespace bw::osm {

struct ImportOptions {
    std::string route;     // its ref, name or id
    std::string fromStop;  // optional: drive only from this stop (name or ref) ...
    std::string toStop;    // ... to this one
};

struct ImportedLevel {
    nlohmann::json level;            // the level file
    std::string title;               // the route's name
    std::vector<std::string> notes;  // what was left out or changed, one line each
    float length = 0;                // metres of route
    size_t stops = 0, junctions = 0, smoothed = 0;
    TownCounts town;
};

Result<ImportedLevel> levelFromExtract(const Extract& extract, const ImportOptions& options);

}  // namespace bw::osm
