#pragma once
// Builds a level's `map` (MapFeatures.h) into its scenery: buildings raised from their
// footprints (walls the bus can hit, flat roofs), parks, grass and water laid on the ground,
// trees and street lamps (on the pavement, arm over the road, when the route passes by).
// Whatever would stand on the road or its pavements is left out, as the rules' scenery is.
#include "content/levels/Scenery.h"

namespace bw::levels {

void buildMapScenery(const LevelSpec& spec, SceneryGeometry& out);

// Triangles of a simple polygon (either way round), as index triples; empty when it is not
// simple enough to cut into ears.
std::vector<int> triangulatePolygon(const std::vector<Vec2>& outline);

}  // namespace bw::levels
