#pragma once
// Turns a checked level into detached object trees (one per child of the level root), so
// that the level object gets them in one go: nothing is attached when a part fails.
#include <memory>
#include <string>
#include <vector>

#include "content/levels/LevelFile.h"

namespace bw {
class Object;
class World;
}  // namespace bw

namespace bw::levels {

struct ContentTree {
    std::vector<std::shared_ptr<Object>> parts;
    size_t objectCount = 0;
    // The meshes defined for it (defineMesh): whoever keeps the parts releases these with them.
    std::vector<std::string> meshes;
};

// The light part of a level: Start, Route, Zones, placed prefabs (arrows, pickups) and its
// Look. A prefab that does not build fails it, naming the file and the place.
[[nodiscard]] Result<ContentTree> buildContent(World& world, const LevelSpec& spec);
// The heavy part: Road, Ground, Scenery and Lamps, meshes and colliders, added to out.
// meshKey names the level's meshes (the level file's name).
void buildGeometry(World& world, const LevelSpec& spec, const std::string& meshKey,
                   ContentTree& out);

// Waypoints of each leg (start -> first stop -> ... -> final stop), on the ground, in order.
std::vector<std::vector<Vec3>> routeLegs(const LevelSpec& spec);

}  // namespace bw::levels
