#pragma once
// A level's scenery from its rules (houses, blocks of flats, trees, lamps, fences, parked
// cars, hills, water, warehouses, containers, chimneys, hedges, fields, rocks, pines): merged
// into one mesh per stretch of route, with collider triangles for what the bus can hit and
// the positions of lamp heads (lit at night). Nothing is put on the road, the pavements, a
// junction arm or a stop's platform.
#include <vector>

#include "content/levels/LevelFile.h"
#include "content/levels/MeshMaker.h"

namespace bw::levels {

struct SceneryChunk {
    MeshMaker mesh;
    float from = 0;  // metres along the route where this stretch starts
};

struct SceneryGeometry {
    std::vector<SceneryChunk> chunks;  // one per stretch of kChunkLength
    TriangleSoup solid;
    std::vector<Vec3> lampHeads;
    size_t pieces = 0;
};

inline constexpr float kChunkLength = 250;

void buildScenery(const LevelSpec& spec, SceneryGeometry& out);

}  // namespace bw::levels
