#pragma once
// Meshes made in code, so that scenes need no model files. Units are metres; y is up and
// the front of a model faces -z (where a default camera stands), its forward is +z.
//   box (cube)  1 m, centred          plane   10 x 10 m on the ground     quad  1 x 1 m facing -z
//   cylinder    r 0.5, 2 m tall, centred         sphere  r 0.5       cone  r 0.5, 1 m, base at 0
//   road        8 m wide, 10 m long along z: asphalt (part 0) and lane marks (part 1)
//   tree        trunk (0), leaves (1)            house   walls (0), roof (1), door and windows (2)
//   bus         body (0), glass (1), wheels (2), lamps (3), 11 m long, facing +z
//   coin        a gold disc standing up          arrow   a flat chevron pointing +z
//   street-lamp pole (0), lamp (1)               bus-stop frame (0), roof and glass (1), sign (2)
// Parts carry vertex colours; a part's material colour multiplies them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace bw {

struct MeshVertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
    Vec4 color{1, 1, 1, 1};
};

struct MeshPart {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<MeshPart> parts;
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    bool flat = false;  // lies on the ground: casts no shadow worth drawing
};

class World;

// Two kinds of mesh go by name. The built-in ones (the list above) are constants made from
// code: each is made once per process on first use, shared by every world and never freed.
// The ones game code defines (a level's road, a bus, a car's paint) belong to the world
// they were defined in (World::service): two worlds may define the same name with different
// meshes, and a world's meshes go when it goes.

// The built-in mesh of that name; nullptr for any other name.
const MeshData* builtInMesh(std::string_view name);
// The mesh of that name in world: the one defined there, else the built-in one; nullptr for
// an unknown name.
const MeshData* proceduralMesh(const World& world, std::string_view name);
// Adds a mesh made by game code under name in world, so that a MeshRenderer there can name
// it; its bounds are computed here. A name is defined once per world: renderers hold the
// first mesh, so a later definition of the same name is dropped and the first one returned
// (a built-in name keeps its built-in mesh). Each definition, the dropped ones too, holds the
// mesh until a releaseMesh of that name.
const MeshData* defineMesh(World& world, std::string name, MeshData mesh);
// Lets go of one definition of name in world. When the last one lets go the mesh is freed:
// the release listeners hear of it first, and from then on the name reads as unknown there
// until it is defined again. Built-in meshes are never freed; an unknown name does nothing.
// The world's meshes still defined when it goes are freed then, the listeners told first.
void releaseMesh(World& world, std::string_view name);
// Called with each defined mesh about to be freed, whatever its world, on the thread that
// released it, so that what keeps copies of it (a renderer's GPU buffers, which may draw
// any world) lets them go; the id is for removal. Process-wide, since a renderer is.
int addMeshReleaseListener(std::function<void(const MeshData&)> listener);
void removeMeshReleaseListener(int id);
// Meshes defined by game code in world and not freed: a level's meshes go with the level.
size_t definedMeshCount(const World& world);
std::vector<std::string> definedMeshNames(const World& world);
std::vector<std::string> proceduralMeshNames();  // the built-in ones

}  // namespace bw
