#pragma once
// Builds a mesh for the level's road and scenery: flat quads, boxes, and copies of the
// procedural meshes with a transform and a tint per part, all into two parts (0 lit by the
// scene, 1 glowing: lamp heads, lit windows). The vertex colours carry every colour, so one
// renderer with two materials draws a whole block of houses.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ProceduralMesh.h"

namespace bw::levels {

class MeshMaker {
  public:
    enum Part { Lit = 0, Glow = 1 };

    // A flat quad a..d around its outline, facing the side of out.
    void quad(Part part, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 color, Vec3 out = {0, 1, 0});
    // A triangle, facing the side of out whatever the order of its corners.
    void triangle(Part part, Vec3 a, Vec3 b, Vec3 c, Vec4 color, Vec3 out = {0, 1, 0});
    // A box of size, centred at centre, turned by yaw degrees about y.
    void box(Part part, Vec3 centre, Vec3 size, float yawDegrees, Vec4 color);
    // Copies a procedural mesh placed by model; tints[i] multiplies part i (white when absent),
    // glowParts lists the parts that go to the glowing part.
    void stamp(std::string_view mesh, const Mat4& model, const std::vector<Vec4>& tints,
               const std::vector<int>& glowParts = {});

    bool empty() const { return lit_.empty() && glow_.empty(); }
    size_t triangleCount() const { return (lit_.size() + glow_.size()) / 3; }
    MeshData finish(bool flat = false);

  private:
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> lit_, glow_;
    std::vector<uint32_t>& indices(Part p) { return p == Lit ? lit_ : glow_; }
};

// Triangles for a static collider, as MeshCollider::setTriangles takes them.
struct TriangleSoup {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
    void box(Vec3 centre, Vec3 size, float yawDegrees);
};

Mat4 placeMatrix(Vec3 position, float yawDegrees, Vec3 scale = {1, 1, 1});

}  // namespace bw::levels
