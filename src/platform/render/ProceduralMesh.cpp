/*
 * Builds low-poly meshes in code and hands them out by name, next to the meshes that game code
 * defines in a world. A lookup asks the world's registry first and then the built-ins, which are
 * made on first request and kept for the life of the process. Defined meshes are counted: each
 * defineMesh of a name adds a holder, each releaseMesh drops one, and the last one tells the
 * release listeners before the mesh is freed. Pointers to defined meshes hold only until then.
 */
#include "platform/render/ProceduralMesh.h"

#include "platform/core/World.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace bw {

namespace {

constexpr float kPi = 3.14159265f;

Vec4 rgb(float r, float g, float b) {
    return {r, g, b, 1};
}

// Collects one mesh: shapes append vertices and indices, part() ends a run of indices, and
// finish() hands the result over. The shapes wind their triangles so that the cross product of the
// edges ab and ac points outward.
class MeshBuilder {
  public:
    // Shapes added from here on belong to the next part. Without any triangles since the last call
    // no part is recorded, so parts are numbered by what was really drawn.
    void part() {
        closePart();
        partStart_ = uint32_t(m_.indices.size());
    }

    uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv, Vec4 c) {
        m_.vertices.push_back({p, n, uv, c});
        return uint32_t(m_.vertices.size() - 1);
    }

    void tri(uint32_t a, uint32_t b, uint32_t c) { m_.indices.insert(m_.indices.end(), {a, b, c}); }

    // A flat quad p0..p3 around its outline, facing `out`.
    void quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 out, Vec4 color, Vec2 uvSize = {1, 1}) {
        // Three corners give the normal, so the fourth has to lie in their plane.
        Vec3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
        // Exchanging p1 and p3 walks the outline the other way round but keeps the diagonal p0-p2,
        // so callers may list the corners in either direction.
        if (glm::dot(n, out) < 0) {
            std::swap(p1, p3);
            n = -n;
        }
        uint32_t a = vertex(p0, n, {0, 0}, color), b = vertex(p1, n, {uvSize.x, 0}, color);
        uint32_t c = vertex(p2, n, uvSize, color), d = vertex(p3, n, {0, uvSize.y}, color);
        tri(a, b, c);
        tri(a, c, d);
    }

    // Takes the full size, not half of it. Each face brings its own four vertices, 24 in all,
    // because the corners need a different normal per face.
    void box(Vec3 center, Vec3 size, Vec4 color) {
        Vec3 h = size * 0.5f;
        auto corner = [&](float x, float y, float z) {
            return center + Vec3(x * h.x, y * h.y, z * h.z);
        };
        quad(corner(-1, 1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(-1, 1, 1), {0, 1, 0},
             color, {size.x, size.z});
        quad(corner(-1, -1, -1), corner(-1, -1, 1), corner(1, -1, 1), corner(1, -1, -1), {0, -1, 0},
             color, {size.z, size.x});
        quad(corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1), {0, 0, -1},
             color, {size.x, size.y});
        quad(corner(1, -1, 1), corner(-1, -1, 1), corner(-1, 1, 1), corner(1, 1, 1), {0, 0, 1},
             color, {size.x, size.y});
        quad(corner(-1, -1, 1), corner(-1, -1, -1), corner(-1, 1, -1), corner(-1, 1, 1), {-1, 0, 0},
             color, {size.z, size.y});
        quad(corner(1, -1, -1), corner(1, -1, 1), corner(1, 1, 1), corner(1, 1, -1), {1, 0, 0},
             color, {size.z, size.y});
    }

    // A cylinder along `axis` (unit) from base, smooth sides, flat caps.
    void cylinder(Vec3 base, Vec3 axis, float radius, float height, int segments, Vec4 color) {
        // Crossing with a parallel vector gives zero, which can't be normalized, so an axis close
        // to y is crossed with x instead.
        Vec3 u = std::abs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, Vec3(0, 1, 0)))
                                         : glm::normalize(glm::cross(axis, Vec3(1, 0, 0)));
        Vec3 v = glm::cross(axis, u);
        Vec3 top = base + axis * height;
        uint32_t first = uint32_t(m_.vertices.size());
        // One step more than there are segments: the last pair lies on the first but has s = 1, so
        // the texture doesn't run backwards over the closing face.
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * kPi * float(i) / float(segments);
            Vec3 n = std::cos(a) * u + std::sin(a) * v;
            float s = float(i) / float(segments);
            vertex(base + n * radius, n, {s, 0}, color);
            vertex(top + n * radius, n, {s, 1}, color);
        }
        for (int i = 0; i < segments; ++i) {
            // Vertices come in pairs, bottom then top. For i = 2, a and b are first + 4 and + 5,
            // and c and d, the next pair, first + 6 and + 7.
            uint32_t a = first + uint32_t(2 * i), b = a + 1, c = a + 2, d = a + 3;
            orientedTri(a, c, d, m_.vertices[a].normal);
            orientedTri(a, d, b, m_.vertices[a].normal);
        }
        // The caps get vertices of their own, since their normals run along the axis and those of
        // the sides across it.
        disc(base, -axis, u, v, radius, segments, color);
        disc(top, axis, u, v, radius, segments, color);
    }

    // A fan around a centre vertex. u and v should be unit vectors square to the normal; their
    // order doesn't matter, as orientedTri turns each triangle to the normal.
    void disc(Vec3 center, Vec3 normal, Vec3 u, Vec3 v, float radius, int segments, Vec4 color) {
        uint32_t c = vertex(center, normal, {0.5f, 0.5f}, color);
        uint32_t first = uint32_t(m_.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * kPi * float(i) / float(segments);
            Vec3 d = std::cos(a) * u + std::sin(a) * v;
            vertex(center + d * radius, normal,
                   {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}, color);
        }
        for (int i = 0; i < segments; ++i)
            orientedTri(c, first + uint32_t(i), first + uint32_t(i) + 1, normal);
    }

    // A low-poly cone with flat faces.
    void cone(Vec3 base, float radius, float height, int segments, Vec4 color) {
        Vec3 apex = base + Vec3(0, height, 0);
        // Neighbouring faces share no vertices, not even the apex, so each keeps its own normal
        // and the edges stay hard.
        for (int i = 0; i < segments; ++i) {
            float a0 = 2 * kPi * float(i) / float(segments),
                  a1 = 2 * kPi * float(i + 1) / float(segments);
            Vec3 p0 = base + radius * Vec3(std::cos(a0), 0, std::sin(a0));
            Vec3 p1 = base + radius * Vec3(std::cos(a1), 0, std::sin(a1));
            // Points from the axis out to the middle of the base edge, which tells the outer side
            // of the face from the inner one.
            Vec3 mid = (p0 + p1) * 0.5f - base;
            Vec3 n = glm::normalize(glm::cross(p1 - p0, apex - p0));
            if (glm::dot(n, mid) < 0) n = -n;
            uint32_t a = vertex(p0, n, {0, 0}, color), b = vertex(p1, n, {1, 0}, color);
            uint32_t c = vertex(apex, n, {0.5f, 1}, color);
            orientedTri(a, b, c, n);
        }
        disc(base, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, radius, segments, color);
    }

    // On a shape around the origin, a face points away from it.
    void sphereTri(uint32_t a, uint32_t b, uint32_t c) {
        if (a == b || b == c || a == c) return;
        Vec3 centroid =
            (m_.vertices[a].position + m_.vertices[b].position + m_.vertices[c].position) / 3.0f;
        Vec3 n = glm::cross(m_.vertices[b].position - m_.vertices[a].position,
                            m_.vertices[c].position - m_.vertices[a].position);
        if (glm::length(n) < 1e-9f) return;  // the pole rows meet in a point
        orientedTri(a, b, c, centroid);
    }

    // Adds a triangle, swapping two corners if it would face away from `out`. Only the sign of the
    // dot product counts, so `out` may be a rough direction of any length. The vertices must have
    // been added before, as their positions are read here.
    void orientedTri(uint32_t a, uint32_t b, uint32_t c, Vec3 out) {
        Vec3 n = glm::cross(m_.vertices[b].position - m_.vertices[a].position,
                            m_.vertices[c].position - m_.vertices[a].position);
        if (glm::dot(n, out) < 0) std::swap(b, c);
        tri(a, b, c);
    }

    // Closes the last part and fits the bounds around the vertices; without vertices the bounds
    // stay as they were. The mesh is moved out, so the builder is spent afterwards.
    MeshData finish(bool flat = false) {
        closePart();
        m_.flat = flat;
        if (!m_.vertices.empty()) {
            m_.boundsMin = m_.boundsMax = m_.vertices[0].position;
            for (const auto& v : m_.vertices) {
                m_.boundsMin = glm::min(m_.boundsMin, v.position);
                m_.boundsMax = glm::max(m_.boundsMax, v.position);
            }
        }
        return std::move(m_);
    }

  private:
    // Records the indices added since partStart_ as a part: after a single box that is start 0,
    // count 36. A second call in a row adds nothing.
    void closePart() {
        uint32_t end = uint32_t(m_.indices.size());
        if (end > partStart_) m_.parts.push_back({partStart_, end - partStart_});
        partStart_ = end;
    }
    MeshData m_;
    uint32_t partStart_ = 0;
};

// Vertex colours are multiplied by the material's, so white lets the material's colour through
// unchanged.
const Vec4 kWhite = rgb(1, 1, 1);

MeshData makeBox() {
    MeshBuilder b;
    b.box({0, 0, 0}, {1, 1, 1}, kWhite);
    return b.finish();
}

// In cells, so that fog and light worked out per vertex stay right across a wide ground.
MeshData makePlane() {
    MeshBuilder b;
    // 12 by 12 cells over 10 by 10 units make 13 by 13 = 169 shared vertices.
    const int cells = 12;
    const float step = 10.0f / cells;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            b.vertex({-5 + float(x) * step, 0, -5 + float(z) * step}, {0, 1, 0},
                     {float(x) / cells, float(z) / cells}, kWhite);
        }
    }
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            // Rows are 13 vertices long, so the cell at x = 2, z = 1 has a = 15 and c = 28, and
            // its corners are 15, 16, 29 and 28.
            uint32_t a = uint32_t(z * (cells + 1) + x), c = a + uint32_t(cells + 1);
            b.orientedTri(a, a + 1, c + 1, {0, 1, 0});
            b.orientedTri(a, c + 1, c, {0, 1, 0});
        }
    }
    return b.finish(true);
}

// Stands upright in the x-y plane and faces -z; seen from behind, its winding is reversed.
MeshData makeQuad() {
    MeshBuilder b;
    b.quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1},
           kWhite);
    return b.finish(true);
}

// One unit across and two high, centred on the origin.
MeshData makeCylinder() {
    MeshBuilder b;
    b.cylinder({0, -1, 0}, {0, 1, 0}, 0.5f, 2, 24, kWhite);
    return b.finish();
}

MeshData makeSphere() {
    MeshBuilder b;
    const int rings = 14, segs = 24;
    // Rows run from the top pole (phi = 0) to the bottom one, 25 vertices each, the last repeating
    // the first for the texture seam. On a sphere round the origin the direction n is also the
    // normal.
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * float(r) / float(rings);
        for (int s = 0; s <= segs; ++s) {
            float th = 2 * kPi * float(s) / float(segs);
            Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            b.vertex(n * 0.5f, n, {float(s) / float(segs), 1 - float(r) / float(rings)}, kWhite);
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segs; ++s) {
            uint32_t a = uint32_t(r * (segs + 1) + s), c = a + uint32_t(segs + 1);
            b.sphereTri(a, c, c + 1);
            b.sphereTri(a, c + 1, a + 1);
        }
    }
    return b.finish();
}

MeshData makeCone() {
    MeshBuilder b;
    b.cone({0, 0, 0}, 0.5f, 1, 20, kWhite);
    return b.finish();
}

// A tile 8 wide and 10 long, along z. Asphalt is part 0 and paint part 1, so each can have its own
// material; the paint lies 0.01 higher so that the two don't flicker through each other.
MeshData makeRoad() {
    MeshBuilder b;
    const float w = 4, l = 5, y = 0.01f, line = 0.15f;
    b.quad({-w, 0, -l}, {w, 0, -l}, {w, 0, l}, {-w, 0, l}, {0, 1, 0}, rgb(0.24f, 0.25f, 0.27f));
    b.part();
    Vec4 paint = rgb(0.95f, 0.95f, 0.9f);
    auto strip = [&](float x, float z0, float z1, float width) {
        b.quad({x - width / 2, y, z0}, {x + width / 2, y, z0}, {x + width / 2, y, z1},
               {x - width / 2, y, z1}, {0, 1, 0}, paint);
    };
    strip(-w + 0.4f, -l, l, line);
    strip(w - 0.4f, -l, l, line);
    // Dashes run from -5 to -2.5 and from 0 to 2.5, so tiles laid end to end every 10 units keep
    // the rhythm. The 0.01 keeps a third dash from starting on the far edge.
    for (float z = -l; z < l - 0.01f; z += 5)
        strip(0, z, z + 2.5f, line);
    return b.finish(true);
}

// Part 0 is the trunk, part 1 the leaves. The cones overlap: they span 1.2 to 3.4, 2.3 to 4.2 and
// 3.3 to 4.8, and the trunk ends inside the lowest at 1.7.
MeshData makeTree() {
    MeshBuilder b;
    b.cylinder({0, 0, 0}, {0, 1, 0}, 0.18f, 1.7f, 8, rgb(0.45f, 0.3f, 0.18f));
    b.part();
    b.cone({0, 1.2f, 0}, 1.35f, 2.2f, 9, rgb(0.2f, 0.52f, 0.24f));
    b.cone({0, 2.3f, 0}, 1.05f, 1.9f, 9, rgb(0.24f, 0.6f, 0.27f));
    b.cone({0, 3.3f, 0}, 0.7f, 1.5f, 9, rgb(0.3f, 0.66f, 0.3f));
    return b.finish();
}

// Part 0 is the walls, part 1 the roof, part 2 the door and windows. The ground is at y = 0 and
// the door looks along -z.
MeshData makeHouse() {
    MeshBuilder b;
    const float w = 3, d = 2.5f, h = 3.2f, ridge = 5.0f, eave = 0.35f;
    b.box({0, h / 2, 0}, {2 * w, h, 2 * d}, rgb(0.93f, 0.87f, 0.75f));
    // Gable ends under the roof.
    Vec4 wall = rgb(0.93f, 0.87f, 0.75f);
    for (float z : {-d, d}) {
        Vec3 n(0, 0, z > 0 ? 1 : -1);
        uint32_t a = b.vertex({-w, h, z}, n, {0, 0}, wall);
        uint32_t c = b.vertex({w, h, z}, n, {1, 0}, wall);
        uint32_t t = b.vertex({0, ridge, z}, n, {0.5f, 1}, wall);
        b.orientedTri(a, c, t, n);
    }
    b.part();
    Vec4 roof = rgb(0.68f, 0.24f, 0.19f);
    float x0 = -w - eave, x1 = w + eave, z0 = -d - eave, z1 = d + eave;
    // Carries the roof's slope on past the wall: it falls 1.8 over 3, or 0.6 per unit, so an
    // overhang of 0.35 ends 0.21 lower, at 2.99. The roof then still meets the top edge of the
    // wall.
    float yEave = h - eave * (ridge - h) / w;
    b.quad({x0, yEave, z0}, {0, ridge, z0}, {0, ridge, z1}, {x0, yEave, z1}, {-1, 1, 0}, roof);
    b.quad({0, ridge, z0}, {x1, yEave, z0}, {x1, yEave, z1}, {0, ridge, z1}, {1, 1, 0}, roof);
    b.part();
    Vec4 door = rgb(0.42f, 0.27f, 0.17f), glass = rgb(0.62f, 0.8f, 0.95f);
    // Door and windows float 0.02 in front of the wall; in the same plane they would flicker
    // against it.
    float f = -d - 0.02f;
    b.quad({-0.5f, 0, f}, {0.5f, 0, f}, {0.5f, 2.1f, f}, {-0.5f, 2.1f, f}, {0, 0, -1}, door);
    for (float x : {-2.0f, 2.0f}) {
        b.quad({x - 0.6f, 1.2f, f}, {x + 0.6f, 1.2f, f}, {x + 0.6f, 2.3f, f}, {x - 0.6f, 2.3f, f},
               {0, 0, -1}, glass);
    }
    for (float s : {-1.0f, 1.0f}) {
        float x = s * (w + 0.02f);
        b.quad({x, 1.2f, -0.7f}, {x, 1.2f, 0.7f}, {x, 2.3f, 0.7f}, {x, 2.3f, -0.7f}, {s, 0, 0},
               glass);
    }
    return b.finish();
}

// Drives towards +z. Parts: 0 body and roof box, 1 windows and door, 2 wheels, 3 lamps; materials
// are matched by this order, so a new part belongs at the end.
MeshData makeBus() {
    MeshBuilder b;
    const float w = 1.25f, len = 5.5f, bottom = 0.45f, top = 3.1f;
    Vec4 paint = rgb(0.98f, 0.76f, 0.12f);
    b.box({0, (bottom + top) / 2, 0}, {2 * w, top - bottom, 2 * len}, paint);
    b.box({0, top + 0.08f, -0.5f}, {2 * w - 0.5f, 0.16f, 2 * len - 3}, rgb(0.9f, 0.9f, 0.88f));
    b.part();
    Vec4 glass = rgb(0.16f, 0.22f, 0.32f);
    // e lifts the glass off the body. The door further down uses twice that, because the side
    // window (z from -4.9 to 5.1) runs behind it (3.1 to 4.3).
    const float y0 = 1.75f, y1 = 2.85f, e = 0.02f;
    for (float s : {-1.0f, 1.0f}) {
        float x = s * (w + e);
        b.quad({x, y0, -len + 0.6f}, {x, y0, len - 0.4f}, {x, y1, len - 0.4f}, {x, y1, -len + 0.6f},
               {s, 0, 0}, glass);
    }
    b.quad({-w + 0.15f, 1.4f, len + e}, {w - 0.15f, 1.4f, len + e}, {w - 0.15f, y1, len + e},
           {-w + 0.15f, y1, len + e}, {0, 0, 1}, glass);
    b.quad({-w + 0.3f, y0, -len - e}, {w - 0.3f, y0, -len - e}, {w - 0.3f, y1, -len - e},
           {-w + 0.3f, y1, -len - e}, {0, 0, -1}, glass);
    // The door, on the right side at the front.
    b.quad({w + 2 * e, 0.5f, len - 2.4f}, {w + 2 * e, 0.5f, len - 1.2f},
           {w + 2 * e, y1, len - 1.2f}, {w + 2 * e, y1, len - 2.4f}, {1, 0, 0},
           rgb(0.2f, 0.27f, 0.36f));
    b.part();
    Vec4 tyre = rgb(0.1f, 0.1f, 0.11f);
    for (float z : {len - 1.6f, -len + 2.0f}) {
        for (float s : {-1.0f, 1.0f}) {
            // Starts inside the body at 0.95 and reaches out to 1.31, so 0.06 of the wheel shows
            // beyond the side at 1.25. Centre height equals radius, so the wheels touch y = 0.
            b.cylinder({s * (w - 0.3f), 0.5f, z}, {s, 0, 0}, 0.5f, 0.36f, 14, tyre);
        }
    }
    b.part();
    for (float s : {-1.0f, 1.0f}) {
        // Half the depth is also the offset, so the lamp's back lies flush on the body's end at
        // 5.5 and it sticks out to 5.56.
        b.box({s * (w - 0.35f), 0.95f, len + 0.03f}, {0.4f, 0.22f, 0.06f}, rgb(1, 0.98f, 0.85f));
        b.box({s * (w - 0.3f), 1.0f, -len - 0.03f}, {0.35f, 0.2f, 0.06f}, rgb(0.9f, 0.1f, 0.08f));
    }
    return b.finish();
}

// Stands on its rim: the axis is z, and starting at -0.05 centres its thickness of 0.1 on the
// origin.
MeshData makeCoin() {
    MeshBuilder b;
    b.cylinder({0, 0, -0.05f}, {0, 0, 1}, 0.5f, 0.1f, 24, rgb(1, 0.8f, 0.15f));
    return b.finish();
}

MeshData makeArrow() {
    MeshBuilder b;
    const float y = 0.02f;
    Vec4 c = kWhite;
    // A chevron: two slanted bars meeting at the tip (+z).
    auto bar = [&](Vec3 a, Vec3 t, float width) {
        // `side` lies level and square to the bar, half a width long, so the quad spreads evenly
        // to both sides of the line from a to t.
        Vec3 dir = glm::normalize(t - a), side = glm::cross(Vec3(0, 1, 0), dir) * (width / 2);
        b.quad(a - side, a + side, t + side, t - side, {0, 1, 0}, c);
    };
    // Each bar ends 0.05 past the middle, so the two overlap at the tip and leave no notch.
    bar({-0.45f, y, -0.3f}, {0.05f, y, 0.4f}, 0.22f);
    bar({0.45f, y, -0.3f}, {-0.05f, y, 0.4f}, 0.22f);
    return b.finish(true);
}

// The arm reaches out along +z. The lamp head is a part of its own, so a material can make it glow
// without the post.
MeshData makeStreetLamp() {
    MeshBuilder b;
    Vec4 metal = rgb(0.35f, 0.37f, 0.4f);
    b.cylinder({0, 0, 0}, {0, 1, 0}, 0.08f, 5.2f, 10, metal);
    b.box({0, 5.15f, 0.5f}, {0.12f, 0.1f, 1.1f}, metal);
    b.part();
    b.box({0, 5.0f, 1.0f}, {0.35f, 0.15f, 0.5f}, rgb(1, 0.95f, 0.8f));
    return b.finish();
}

// Open towards -z, with the back wall at z = 0.62. Parts: 0 posts and bench, 1 roof and back wall,
// 2 the sign beside the shelter.
MeshData makeBusStop() {
    MeshBuilder b;
    Vec4 frame = rgb(0.25f, 0.3f, 0.38f);
    for (float x : {-1.6f, 1.6f}) {
        for (float z : {-0.6f, 0.6f})
            b.box({x, 1.2f, z}, {0.08f, 2.4f, 0.08f}, frame);
    }
    b.box({0, 0.5f, 0.35f}, {2.6f, 0.08f, 0.4f}, rgb(0.55f, 0.38f, 0.22f));
    b.part();
    b.box({0, 2.45f, 0}, {3.5f, 0.1f, 1.5f}, rgb(0.85f, 0.88f, 0.9f));
    b.box({0, 1.3f, 0.62f}, {3.2f, 1.8f, 0.03f}, Vec4(0.7f, 0.85f, 0.95f, 1));
    b.part();
    b.cylinder({2.2f, 0, -0.5f}, {0, 1, 0}, 0.05f, 2.8f, 8, frame);
    b.box({2.2f, 2.75f, -0.5f}, {0.7f, 0.5f, 0.05f}, rgb(0.15f, 0.45f, 0.85f));
    return b.finish();
}

using Maker = MeshData (*)();

// Built on first use. std::less<> lets find take a string_view without making a string. "box" and
// "cube" share a maker, but builtInMesh keeps a mesh for each name.
const std::map<std::string, Maker, std::less<>>& makers() {
    static const std::map<std::string, Maker, std::less<>> m = {
        {"box", makeBox},           {"cube", makeBox},
        {"plane", makePlane},       {"quad", makeQuad},
        {"cylinder", makeCylinder}, {"sphere", makeSphere},
        {"cone", makeCone},         {"road", makeRoad},
        {"tree", makeTree},         {"house", makeHouse},
        {"bus", makeBus},           {"coin", makeCoin},
        {"arrow", makeArrow},       {"street-lamp", makeStreetLamp},
        {"bus-stop", makeBusStop},
    };
    return m;
}

// One list for the process, so a listener hears of meshes from every world. Ids only count up, so
// a removed one isn't handed out again.
struct ReleaseListeners {
    std::mutex mutex;
    int next = 1;
    std::map<int, std::function<void(const MeshData&)>> listeners;
};

ReleaseListeners& releaseListeners() {
    static ReleaseListeners l;
    return l;
}

void tellReleased(const MeshData& freed) {
    // Outside any registry's lock: a listener may look meshes up.
    std::map<int, std::function<void(const MeshData&)>> listeners;
    {
        // The copy lets listeners add or remove listeners while being called; holding the mutex
        // during the calls would deadlock.
        std::lock_guard lock(releaseListeners().mutex);
        listeners = releaseListeners().listeners;
    }
    for (auto& [id, listener] : listeners)
        listener(freed);
}

// The built-in meshes: constants, so one copy serves the whole process.
struct BuiltIns {
    // Guards `made`. Entries are not erased and the meshes sit behind unique_ptr, so pointers
    // handed out stay good as the map grows.
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<MeshData>, std::less<>> made;
};

BuiltIns& builtIns() {
    static BuiltIns b;
    return b;
}

}  // namespace

// The meshes game code defined in one world (a World service).
class MeshRegistry {
  public:
    MeshRegistry() = default;
    MeshRegistry(const MeshRegistry&) = delete;
    MeshRegistry& operator=(const MeshRegistry&) = delete;
    // Reports each mesh still defined, whatever its holder count. The map is destroyed after this
    // body, so listeners still see whole meshes.
    ~MeshRegistry() {
        for (auto& [name, entry] : defined_)
            tellReleased(*entry.mesh);
    }

    // The pointer outlives the lock, so the caller relies on someone still holding the definition.
    const MeshData* find(std::string_view name) const {
        std::lock_guard lock(mutex_);
        auto it = defined_.find(name);
        return it == defined_.end() ? nullptr : it->second.mesh.get();
    }

    const MeshData* define(std::string name, MeshData mesh) {
        std::lock_guard lock(mutex_);
        // The first definition wins: a later mesh of the same name is dropped and its caller gets
        // the existing one. A name must therefore stand for one fixed shape.
        if (auto it = defined_.find(name); it != defined_.end()) {
            ++it->second.holders;
            return it->second.mesh.get();
        }
        // Bounds are worked out here, replacing what the caller filled in; a mesh without vertices
        // keeps its own.
        if (!mesh.vertices.empty()) {
            mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
            for (const MeshVertex& v : mesh.vertices) {
                mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
                mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
            }
        }
        Defined entry{std::make_unique<MeshData>(std::move(mesh)), 1};
        // Taken before entry is moved. Only the owning pointer moves, not the mesh, so the address
        // remains right.
        const MeshData* raw = entry.mesh.get();
        defined_.emplace(std::move(name), std::move(entry));
        return raw;
    }

    void release(std::string_view name) {
        // Declared outside the locked block, so that the mesh survives until the listeners have
        // been told, after the lock is gone.
        std::unique_ptr<MeshData> freed;
        {
            std::lock_guard lock(mutex_);
            auto it = defined_.find(name);
            // An unknown name is ignored. With two holders the first release leaves one and
            // returns; the second reaches 0 and goes on.
            if (it == defined_.end() || --it->second.holders > 0) return;
            freed = std::move(it->second.mesh);
            defined_.erase(it);
        }
        tellReleased(*freed);
    }

    // Copies in alphabetical order, usable after the lock is dropped.
    std::vector<std::string> names() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& [name, entry] : defined_)
            out.push_back(name);
        return out;
    }

  private:
    struct Defined {
        std::unique_ptr<MeshData> mesh;
        int holders = 0;  // definitions not yet released
    };
    mutable std::mutex mutex_;
    std::map<std::string, Defined, std::less<>> defined_;
};

const MeshData* builtInMesh(std::string_view name) {
    auto maker = makers().find(name);
    if (maker == makers().end()) return nullptr;
    BuiltIns& b = builtIns();
    // Held while the mesh is being made, so two threads asking first for the same name don't both
    // build it.
    std::lock_guard lock(b.mutex);
    auto it = b.made.find(name);
    if (it == b.made.end())
        it = b.made.emplace(std::string(name), std::make_unique<MeshData>(maker->second())).first;
    return it->second.get();
}

const MeshData* proceduralMesh(const World& world, std::string_view name) {
    if (const MeshRegistry* r = world.findService<MeshRegistry>()) {
        if (const MeshData* m = r->find(name)) return m;
    }
    return builtInMesh(name);
}

// Built-in names can't be redefined: the caller gets the built-in, its own mesh is dropped and no
// holder is counted, so a matching releaseMesh does nothing. For other names each call needs one
// releaseMesh.
const MeshData* defineMesh(World& world, std::string name, MeshData mesh) {
    if (const MeshData* builtIn = builtInMesh(name)) return builtIn;
    return world.service<MeshRegistry>().define(std::move(name), std::move(mesh));
}

void releaseMesh(World& world, std::string_view name) {
    if (MeshRegistry* r = world.findService<MeshRegistry>()) r->release(name);
}

// The listener runs on whichever thread frees the mesh. It should let go of what it keeps for that
// mesh, as the reference ends with the call.
int addMeshReleaseListener(std::function<void(const MeshData&)> listener) {
    auto& l = releaseListeners();
    std::lock_guard lock(l.mutex);
    int id = l.next++;
    l.listeners.emplace(id, std::move(listener));
    return id;
}

// A round of calls already under way works on its own copy and may still reach this listener, so
// what it captured has to last that long.
void removeMeshReleaseListener(int id) {
    auto& l = releaseListeners();
    std::lock_guard lock(l.mutex);
    l.listeners.erase(id);
}

// Counts names, not holders: a mesh defined three times counts once.
size_t definedMeshCount(const World& world) {
    return definedMeshNames(world).size();
}

std::vector<std::string> definedMeshNames(const World& world) {
    const MeshRegistry* r = world.findService<MeshRegistry>();
    return r ? r->names() : std::vector<std::string>{};
}

// Built-in names only, in alphabetical order, with "box" and "cube" both listed.
std::vector<std::string> proceduralMeshNames() {
    std::vector<std::string> out;
    for (const auto& [name, maker] : makers())
        out.push_back(name);
    return out;
}

}  // namespace bw
