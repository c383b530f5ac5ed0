/*
 * Checks that cutIntoCells() regroups a mesh's triangles by place without losing, doubling or
 * altering one of them. strip() builds meshes whose two parts interleave in space, and triangles()
 * turns index ranges into triples that can be compared before and after the cut. The cut indices
 * still refer to the vertices of the mesh passed in, so each test keeps that mesh beside the
 * result. The remaining tests look at the cells' spheres and at a mesh too small to cut.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/render/MeshCells.h"
#include "platform/render/ProceduralMesh.h"

namespace bw {
namespace {

// A flat strip of quads along x, `length` by `width` metres in 1 m squares; the quads with
// odd x make part 1, the others part 0 (as a road's lane marks and asphalt interleave).
MeshData strip(int length, int width) {
    MeshData m;
    std::vector<uint32_t> parts[2];
    for (int x = 0; x < length; ++x) {
        for (int z = 0; z < width; ++z) {
            auto base = uint32_t(m.vertices.size());
            for (auto [dx, dz] : {std::array{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
                MeshVertex v;
                v.position = Vec3(float(x + dx), 0, float(z + dz));
                m.vertices.push_back(v);
            }
            // Seen from above, (0,0), (1,1), (1,0) winds so that the face points to +y. Quads
            // share no vertices, so a strip has 4 * length * width of them: 3200 for 200 by 4.
            parts[x % 2].insert(parts[x % 2].end(),
                                {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    }
    for (auto& p : parts) {
        // Each part is one unbroken index range although its quads alternate along x. For 200 by
        // 4, both parts have 2400 indices and part 1 starts at 2400.
        m.parts.push_back({uint32_t(m.indices.size()), uint32_t(p.size())});
        m.indices.insert(m.indices.end(), p.begin(), p.end());
    }
    // Written by hand because the strip goes straight to cutIntoCells(), not through defineMesh(),
    // which works out bounds itself.
    m.boundsMin = Vec3(0);
    m.boundsMax = Vec3(float(length), 0, float(width));
    return m;
}

using Triangle = std::array<uint32_t, 3>;

std::vector<Triangle> triangles(const std::vector<uint32_t>& indices, uint32_t first,
                                uint32_t count) {
    std::vector<Triangle> out;
    for (uint32_t i = first; i + 3 <= first + count; i += 3)
        out.push_back({indices[i], indices[i + 1], indices[i + 2]});
    return out;
}

struct CutCase {
    const char* what;
    int length, width;
    float cellSize;
    size_t cells;
};

class CutIntoCells : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutIntoCells, KeepsEveryTriangleOfEachPartOnce) {
    const CutCase& c = GetParam();
    MeshData mesh = strip(c.length, c.width);
    MeshCells cut = cutIntoCells(mesh, c.cellSize);
    ASSERT_EQ(cut.cells.size(), c.cells) << c.what;
    ASSERT_EQ(cut.indices.size(), mesh.indices.size());
    uint32_t next = 0;
    for (size_t part = 0; part < mesh.parts.size(); ++part) {
        std::vector<Triangle> before =
            triangles(mesh.indices, mesh.parts[part].firstIndex, mesh.parts[part].indexCount);
        std::vector<Triangle> after;
        for (const MeshCell& cell : cut.cells) {
            // A cell lists as many parts as the mesh, so a part's number means the same in both.
            ASSERT_EQ(cell.parts.size(), mesh.parts.size());
            const MeshPart& p = cell.parts[part];
            EXPECT_GE(p.firstIndex, cell.firstIndex);
            EXPECT_LE(p.firstIndex + p.indexCount, cell.firstIndex + cell.indexCount);
            auto mine = triangles(cut.indices, p.firstIndex, p.indexCount);
            after.insert(after.end(), mine.begin(), mine.end());
        }
        // The cut may reorder triangles, so both lists are sorted. The three indices inside a
        // triple stay in order, so a flipped winding would still fail.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << c.what << ", part " << part;
    }
    for (const MeshCell& cell : cut.cells) {
        EXPECT_EQ(cell.firstIndex, next) << "cells follow each other";
        next += cell.indexCount;
        for (uint32_t i = cell.firstIndex; i < cell.firstIndex + cell.indexCount; ++i) {
            Vec3 p = mesh.vertices[cut.indices[i]].position;
            EXPECT_LE(glm::length(p - cell.center), cell.radius + 1e-3f) << "inside its sphere";
        }
    }
    EXPECT_EQ(next, mesh.indices.size());
}

// The cell counts round up: 200 / 32 = 6.25 gives 7 cells, and 100 / 40 = 2.5 gives 3 each way, so
// 9. The 60 m square is only 60 / 32 = 1.875 cells across and stays whole.
INSTANTIATE_TEST_SUITE_P(
    All, CutIntoCells,
    ::testing::Values(CutCase{"a long strip: 200 m in 32 m cells", 200, 4, 32, 7},
                      CutCase{"a square: 100 x 100 m in 40 m cells", 100, 100, 40, 9},
                      CutCase{"too few vertices: whole", 200, 2, 32, 1},
                      CutCase{"many vertices, less than two cells across: whole", 60, 60, 32, 1},
                      CutCase{"no cell size: whole", 200, 4, 0, 1}));

TEST(CutIntoCells, CellsLieApart) {
    MeshData mesh = strip(320, 4);
    MeshCells cut = cutIntoCells(mesh, 32);
    ASSERT_EQ(cut.cells.size(), 10u);
    for (size_t i = 0; i < cut.cells.size(); ++i) {
        // 320 m divides evenly into ten cells, so no quad straddles a border. A cell of 32 by 4 m
        // has a half diagonal of sqrt(16² + 2²), about 16.1 m, just under the limit of 17.
        EXPECT_NEAR(cut.cells[i].center.x, 16.0f + 32.0f * float(i), 0.5f);
        EXPECT_LT(cut.cells[i].radius, 17.0f) << "a cell's sphere is about the cell";
    }
}

TEST(CutIntoCells, ASmallMeshKeepsItsIndices) {
    const MeshData* house = builtInMesh("house");
    ASSERT_NE(house, nullptr);
    MeshCells cut = cutIntoCells(*house, 32);
    ASSERT_EQ(cut.cells.size(), 1u);
    EXPECT_EQ(cut.indices, house->indices);
    const MeshCell& only = cut.cells[0];
    EXPECT_EQ(only.indexCount, house->indices.size());
    ASSERT_EQ(only.parts.size(), house->parts.size());
    for (size_t i = 0; i < house->parts.size(); ++i) {
        EXPECT_EQ(only.parts[i].firstIndex, house->parts[i].firstIndex);
        EXPECT_EQ(only.parts[i].indexCount, house->parts[i].indexCount);
    }
}

}  // namespace
}  // namespace bw
