#pragma once
// The meshes of a bus description (BusShape.h), each a list of parts a renderer's materials
// paint in order:
//   body     paint (0), stripe (1), roof (2), trim (3: skirt, arch liners, dark pillars),
//            inside walls (4); the window and door openings are holes, so the cab sees out
//   glass    the side panes, windscreens and rear windows, seen from both sides (0)
//   masks    bumpers, grille and display frame (0), the front panel in paint (1), the lamp
//            lenses in their own colours (2)
//   mirrors  arms and housings (0), the right (1) and left (2) mirror glass facing back, uv
//            0..1 over each glass
// The lenses sit where BusLamps says, so the lit lamps of a prefab can be put over them.
#include "platform/render/BusShape.h"
#include "platform/render/ProceduralMesh.h"

namespace bw {

class World;

MeshData buildBusBody(const BusShape& s);
MeshData buildBusGlass(const BusShape& s);
MeshData buildBusMasks(const BusShape& s);
MeshData buildBusMirrors(const BusShape& s);

// Centres of the lamp lenses on the right side (+x); the left ones mirror them in x.
struct BusLamps {
    Vec3 headlamp, frontIndicator, tailLamp, rearIndicator;
    Vec3 leftMirrorGlass, rightMirrorGlass;  // centres of the mirror glass, facing back
};
BusLamps busLamps(const BusShape& s);

// The cab's instruments, shared by every bus: "cab/dial" (a round dial 1 unit across in the
// xy plane, facing -z: its face (0) and its marks and rim (1), the marks over the 270 degrees
// from lower left to lower right) and "cab/steering-wheel" (a rim 1 unit across round the
// z axis, with its spokes and hub).
MeshData buildCabDial();
MeshData buildCabSteeringWheel();
void defineCabMeshes(World& world);  // in world, unless made there already

}  // namespace bw
