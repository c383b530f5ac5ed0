#pragma once
// A large mesh (a level's road, a stretch of scenery) cut into square cells on the ground, so
// that the renderer draws only the cells in view instead of shading every vertex of a mesh
// that stands mostly behind the camera. The cut reorders the triangles, not the vertices: the
// triangles of a cell follow each other, and within a cell those of each part do. A small
// mesh keeps one cell holding its indices as they were.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ProceduralMesh.h"

namespace bw {

struct MeshCell {
    Vec3 center{0, 0, 0};    // of the cell's triangles' bounds, in the mesh's space
    Vec3 halfSize{0, 0, 0};  // of those bounds
    float radius = 0;        // of a sphere around them
    uint32_t firstIndex = 0, indexCount = 0;  // all parts of the cell
    std::vector<MeshPart> parts;              // one per part of the mesh (count 0: none here)
};

struct MeshCells {
    std::vector<uint32_t> indices;  // the mesh's indices in cell order
    std::vector<MeshCell> cells;
};

// Meshes with fewer vertices than this, or smaller than two cells across, stay whole.
constexpr size_t kCellMinVertices = 2048;

// Cuts a mesh into cells of cellSize metres (in the mesh's own x and z) by where each
// triangle's centre lies; a cell without triangles is left out.
MeshCells cutIntoCells(const MeshData& mesh, float cellSize);

}  // namespace bw
