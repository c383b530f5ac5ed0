/*
 * Collects triangles for drawing (MeshMaker) and for colliding (TriangleSoup). Drawn shapes share
 * one vertex list and are sorted by index into a lit and a glowing list, which finish() joins into
 * a mesh of two parts before emptying the maker. Boxes of both kinds come from the same corner and
 * face helpers, so a drawn box and its collider match when given the same numbers.
 */
#include "content/levels/MeshMaker.h"

#include <algorithm>
#include <array>

#include <glm/gtc/matrix_transform.hpp>

namespace bw::levels {

namespace {

// The bits of i choose the side on each axis: 1 for x, 2 for y, 4 for z. Corner 5 is therefore +x,
// -y, +z before the turn.
std::array<Vec3, 8> boxCorners(Vec3 centre, Vec3 size, float yawDegrees) {
    Quat q = quatFromEulerDegrees({0, yawDegrees, 0});
    Vec3 h = size * 0.5f;
    std::array<Vec3, 8> c;
    for (int i = 0; i < 8; ++i) {
        Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        c[size_t(i)] = centre + q * local;
    }
    return c;
}

// The six faces of a box, each as four corner indices around the face.
constexpr int kFaces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1},
                              {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// Orders a face so that cross(b - a, c - a) points away from the box centre, the winding the
// renderer takes as the front.
std::array<Vec3, 4> outward(const std::array<Vec3, 8>& c, const int (&f)[4], Vec3 centre) {
    std::array<Vec3, 4> q = {c[size_t(f[0])], c[size_t(f[1])], c[size_t(f[2])], c[size_t(f[3])]};
    Vec3 mid = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
    // Swapping the second and fourth corners reverses the winding yet still walks around the face.
    if (glm::dot(glm::cross(q[1] - q[0], q[2] - q[0]), mid - centre) < 0) std::swap(q[1], q[3]);
    return q;
}

}  // namespace

// Applied to a point, the scale comes first, then the turn, then the move, so the scale follows
// the mesh's own axes.
Mat4 placeMatrix(Vec3 position, float yawDegrees, Vec3 scale) {
    Mat4 m = glm::translate(Mat4(1.0f), position);
    m = m * glm::mat4_cast(quatFromEulerDegrees({0, yawDegrees, 0}));
    return glm::scale(m, scale);
}

void MeshMaker::quad(Part part, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 color, Vec3 out) {
    // out need only lie on the right side; its length does not matter, and the normal comes from
    // the corners.
    if (glm::dot(glm::cross(b - a, c - a), out) < 0) std::swap(b, d);
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // A quad whose first three corners are in line has no normal of its own and takes straight up.
    n = len > 1e-9f ? n / len : Vec3(0, 1, 0);
    auto base = uint32_t(vertices_.size());
    // Each quad has its own four vertices, so neighbours do not blend normals. Texture coordinates
    // repeat every 4 m in x and z.
    for (Vec3 p : {a, b, c, d})
        vertices_.push_back({p, n, {p.x * 0.25f, p.z * 0.25f}, color});
    auto& ix = indices(part);
    ix.insert(ix.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshMaker::triangle(Part part, Vec3 a, Vec3 b, Vec3 c, Vec4 color, Vec3 out) {
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, out) < 0) {
        std::swap(b, c);
        n = -n;
    }
    float len = glm::length(n);
    // A triangle without area takes its normal from out, which must not be zero.
    n = len > 1e-9f ? n / len : glm::normalize(out);
    auto base = uint32_t(vertices_.size());
    for (Vec3 p : {a, b, c})
        vertices_.push_back({p, n, {p.x * 0.25f, p.z * 0.25f}, color});
    auto& ix = indices(part);
    ix.insert(ix.end(), {base, base + 1, base + 2});
}

void MeshMaker::box(Part part, Vec3 centre, Vec3 size, float yawDegrees, Vec4 color) {
    auto c = boxCorners(centre, size, yawDegrees);
    for (const auto& f : kFaces) {
        auto q = outward(c, f, centre);
        // The face's own normal is passed as out, so quad() keeps the order found by outward().
        quad(part, q[0], q[1], q[2], q[3], color, glm::cross(q[1] - q[0], q[2] - q[0]));
    }
}

void MeshMaker::stamp(std::string_view mesh, const Mat4& model, const std::vector<Vec4>& tints,
                      const std::vector<int>& glowParts) {
    const MeshData* m = builtInMesh(mesh);
    // An unknown mesh name adds nothing.
    if (!m) return;
    // The inverse transpose keeps normals square to the surface under uneven scales, such as the
    // wider trees.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    auto base = uint32_t(vertices_.size());
    for (const MeshVertex& v : m->vertices) {
        MeshVertex out = v;
        out.position = Vec3(model * Vec4(v.position, 1));
        out.normal = glm::normalize(normalMatrix * v.normal);
        vertices_.push_back(out);
    }
    for (size_t p = 0; p < m->parts.size(); ++p) {
        const MeshPart& part = m->parts[p];
        Vec4 tint = p < tints.size() ? tints[p] : Vec4(1);
        bool glow = std::find(glowParts.begin(), glowParts.end(), int(p)) != glowParts.end();
        auto& ix = indices(glow ? Glow : Lit);
        for (uint32_t i = 0; i < part.indexCount; ++i) {
            uint32_t vi = m->indices[part.firstIndex + i];
            // Tinted from the source colour, not the copy, since a vertex shared by several
            // triangles comes by more than once and would darken each time.
            vertices_[base + vi].color = m->vertices[vi].color * tint;
            ix.push_back(base + vi);
        }
    }
}

MeshData MeshMaker::finish(bool flat) {
    MeshData out;
    out.vertices = std::move(vertices_);
    out.indices = lit_;
    // Part 0 is the lit range and part 1 the glowing one, starting where it ends. Both are present
    // even when empty, so part numbers stay fixed.
    out.parts.push_back({0, uint32_t(lit_.size())});
    out.indices.insert(out.indices.end(), glow_.begin(), glow_.end());
    out.parts.push_back({uint32_t(lit_.size()), uint32_t(glow_.size())});
    out.flat = flat;
    lit_.clear();
    glow_.clear();
    vertices_.clear();
    return out;
}

void TriangleSoup::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    // Indices count from the vertices already held, so shapes can be added in any order. The
    // corner order is kept as given.
    int base = int(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void TriangleSoup::box(Vec3 centre, Vec3 size, float yawDegrees) {
    auto c = boxCorners(centre, size, yawDegrees);
    for (const auto& f : kFaces) {
        auto q = outward(c, f, centre);
        quad(q[0], q[1], q[2], q[3]);
    }
}

}  // namespace bw::levels
