#pragma once
// The road of a level as geometry: asphalt with its lane markings, kerbs and pavements,
// junction arms with their zebra crossings, and the banks under a raised road. One mesh (two
// parts: lit, glowing) and one set of collider triangles (everything but the paint).
// Pieces that meet share their edge vertices' positions, and paint lies 1.5 cm above the
// asphalt, so there are no seams and nothing fights for the same depth.
#include "content/levels/LevelFile.h"
#include "content/levels/MeshMaker.h"

namespace bw::levels {

struct RoadGeometry {
    MeshMaker mesh;
    TriangleSoup solid;
};

void buildRoad(const LevelSpec& spec, RoadGeometry& out);

// True where side (signed metres from the centre) at distance along the route opens into a
// junction arm, so kerbs, pavements and scenery leave it clear.
bool inJunctionMouth(const LevelSpec& spec, float along, float side, float margin = 0);

}  // namespace bw::levels
