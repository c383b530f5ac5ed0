/*
 * Sorts a mesh's triangles into ground squares by their centres, then writes the index list out
 * again square by square, working out bounds for each as it goes. The vertices are only read, so
 * the new indices still point into the mesh's own vertex array.
 */
#include "platform/render/MeshCells.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace bw {

namespace {

MeshCell wholeMesh(const MeshData& mesh) {
    MeshCell c;
    c.center = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
    c.halfSize = mesh.boundsMax - c.center;
    c.radius = glm::length(c.halfSize);
    c.indexCount = uint32_t(mesh.indices.size());
    c.parts = mesh.parts;
    return c;
}

}  // namespace

MeshCells cutIntoCells(const MeshData& mesh, float cellSize) {
    MeshCells out;
    Vec3 extent = mesh.boundsMax - mesh.boundsMin;
    // Only the ground extent counts, not the height: with cells of 20, a mesh 35 by 10 stays
    // whole, as 35 is below 40.
    if (mesh.vertices.size() < kCellMinVertices || cellSize <= 0 ||
        std::max(extent.x, extent.z) < 2 * cellSize) {
        out.indices = mesh.indices;
        out.cells.push_back(wholeMesh(mesh));
        return out;
    }
    // Triangles (first index of each) by cell and part, cells in row order.
    std::map<std::pair<int, int>, std::vector<std::vector<uint32_t>>> byCell;
    for (size_t part = 0; part < mesh.parts.size(); ++part) {
        const MeshPart& p = mesh.parts[part];
        for (uint32_t t = p.firstIndex; t + 3 <= p.firstIndex + p.indexCount; t += 3) {
            Vec3 centre = (mesh.vertices[mesh.indices[t]].position +
                           mesh.vertices[mesh.indices[t + 1]].position +
                           mesh.vertices[mesh.indices[t + 2]].position) /
                          3.0f;
            // Rounds down, not towards zero: a centre at x = -5 with cells of 20 gives cell -1. A
            // plain cast would give 0 and make the cells around the origin twice as wide.
            std::pair<int, int> cell{int(std::floor(centre.x / cellSize)),
                                     int(std::floor(centre.z / cellSize))};
            auto& parts = byCell[cell];
            // Sized for every part, so that range i of a cell belongs to part i of the mesh even
            // when earlier parts have no triangle here.
            parts.resize(mesh.parts.size());
            parts[part].push_back(t);
        }
    }
    out.indices.reserve(mesh.indices.size());
    for (const auto& [where, parts] : byCell) {
        MeshCell cell;
        cell.firstIndex = uint32_t(out.indices.size());
        Vec3 lo(INFINITY), hi(-INFINITY);
        for (const auto& triangles : parts) {
            MeshPart range{uint32_t(out.indices.size()), uint32_t(triangles.size() * 3)};
            for (uint32_t t : triangles) {
                for (uint32_t k = 0; k < 3; ++k) {
                    uint32_t v = mesh.indices[t + k];
                    out.indices.push_back(v);
                    // Taken from the corners, so the bounds may reach past the square: only a
                    // triangle's centre must lie in it.
                    lo = glm::min(lo, mesh.vertices[v].position);
                    hi = glm::max(hi, mesh.vertices[v].position);
                }
            }
            cell.parts.push_back(range);
        }
        cell.indexCount = uint32_t(out.indices.size()) - cell.firstIndex;
        cell.center = (lo + hi) * 0.5f;
        cell.halfSize = hi - cell.center;
        cell.radius = glm::length(cell.halfSize);
        out.cells.push_back(std::move(cell));
    }
    return out;
}

}  // namespace bw
