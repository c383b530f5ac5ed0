#pragma once
// The low-poly models of the traffic, made in code as the scenery's are: each car kind in each
// paint, its hazard lights, and people in a few outfits. Facing +z, standing on y 0. A car's
// mesh has two parts, lit (body, glass, wheels) and glowing (lamps); paint it with
// trafficMaterials().
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace bw {
class World;
}

namespace bw::traffic {

// The meshes are defined in world on first use; each call gives the mesh's name.
std::string carMesh(World& world, const std::string& kind, int colour);
std::string hazardMesh(World& world, const std::string& kind);  // the four orange corner lamps
std::string walkerMesh(World& world, int look);                 // look 0 .. 5
std::vector<Material> trafficMaterials();                       // lit, glowing
Vec3 carSize(const std::string& kind);                          // width, height, length

}  // namespace bw::traffic
