/*
 * Turns the level's map into chunk meshes and colliders inside the scenery it is given.
 * buildMapScenery makes one MapPlacer, whose constructor samples the route coarsely, and hands it
 * the areas, buildings, trees and lamps in turn. Each piece is tested or moved against the road as
 * its kind needs, then written to the chunk whose stretch of route lies nearest. The chunks must
 * exist beforehand, since pieces are put into them and none is added here. Solid shapes go to one
 * shared collider soup, while areas are drawn only.
 */
#include "content/levels/MapScenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/levels/RoadGeometry.h"

namespace bw::levels {

namespace {

// Positive when b turns anticlockwise from a, negative when clockwise: (1, 0) with (0, 1) gives 1.
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Shoelace sum, positive for an anticlockwise ring. The unit square (0,0), (1,0), (1,1), (0,1)
// sums to 0 + 1 + 1 + 0 = 2, halved to 1.
float signedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i)
        a += cross(p[i], p[(i + 1) % p.size()]);
    return a / 2;
}

// Needs a, b, c anticlockwise. A point on an edge counts as inside, so a corner that merely
// touches a candidate ear blocks it.
bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

// A value from a place, so that the same map always builds the same trees.
float hashUnit(Vec2 p, unsigned salt) {
    // Places are rounded down to 0.1 m cells, and the step through int32_t lets negative
    // coordinates wrap predictably. The salt gives one tree separate values for size and turn.
    uint32_t h = uint32_t(int32_t(std::floor(p.x * 10))) * 73856093u ^
                 uint32_t(int32_t(std::floor(p.y * 10))) * 19349663u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // 24 bits fit a float exactly, so the result covers 0 to 1 with both ends possible.
    return float(h & 0xffffff) / float(0xffffff);
}

class MapPlacer {
  public:
    MapPlacer(const LevelSpec& spec, SceneryGeometry& out) : spec_(spec), out_(out) {
        const auto& s = spec.route.samples();
        // Every fifth sample is enough for a first guess, which nearest() then refines between the
        // neighbouring entries.
        for (size_t i = 0; i < s.size(); i += 5) {
            coarse_.push_back(s[i]);
            Vec3 p = spec.route.at(s[i]).position;
            coarsePoints_.push_back({p.x, p.z});
        }
    }

    void building(const MapBuilding& b) {
        if (!clearOfRoad(b.outline, 0.5f) || onJunctionArm(b.outline)) return;
        std::vector<Vec2> ring = b.outline;
        // An outline may repeat its first corner at the end. Dropping the copy avoids a
        // zero-length edge, and the size test keeps at least three corners.
        if (ring.size() > 3 && glm::length(ring.front() - ring.back()) < 0.01f) ring.pop_back();
        if (signedArea(ring) < 0) std::reverse(ring.begin(), ring.end());  // anticlockwise
        MeshMaker& m = chunk(centroid(ring));
        // Anticlockwise in (x, z): the outward side of edge a -> c is to its right there.
        for (size_t i = 0; i < ring.size(); ++i) {
            Vec2 a = ring[i], c = ring[(i + 1) % ring.size()];
            Vec2 e = c - a;
            // Edges under 1 mm have no usable direction, and normalizing one would divide by
            // nearly zero.
            if (glm::dot(e, e) < 1e-6f) continue;
            // For an edge from (0,0) to (1,0) of an anticlockwise ring the inside is at positive
            // z, and this gives (0, 0, -1), away from it.
            Vec3 out = glm::normalize(Vec3(e.y, 0, -e.x));
            Vec3 a0(a.x, 0, a.y), c0(c.x, 0, c.y), a1(a.x, b.height, a.y), c1(c.x, b.height, c.y);
            // Twice the wall: a darker plinth to the first floor, then the wall itself.
            float plinth = std::min(1.0f, b.height * 0.2f);
            // An 8 m building gets a 1 m plinth, a 3 m one only 0.6 m, so low walls keep most of
            // their own colour.
            Vec3 ap(a.x, plinth, a.y), cp(c.x, plinth, c.y);
            m.quad(MeshMaker::Lit, a0, c0, cp, ap, b.color * Vec4(0.8f, 0.8f, 0.8f, 1), out);
            m.quad(MeshMaker::Lit, ap, cp, c1, a1, b.color, out);
            // One quad of full height is enough for the collider, as the plinth differs only in
            // colour. The roof gets none.
            out_.solid.quad(a0, c0, c1, a1);
        }
        // A ring that cannot be cut yields no triangles, and then the walls stand without a roof.
        std::vector<int> tris = triangulatePolygon(ring);
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            Vec2 p0 = ring[size_t(tris[i])], p1 = ring[size_t(tris[i + 1])],
                 p2 = ring[size_t(tris[i + 2])];
            m.triangle(MeshMaker::Lit, {p0.x, b.height, p0.y}, {p1.x, b.height, p1.y},
                       {p2.x, b.height, p2.y}, b.roof);
        }
        ++out_.pieces;
    }

    void area(const MapArea& a) {
        Vec4 color = a.kind == "water"  ? Vec4(0.22f, 0.42f, 0.62f, 1)
                     : a.kind == "park" ? spec_.look.ground * Vec4(0.82f, 0.95f, 0.8f, 1)
                                        : spec_.look.ground * Vec4(1.08f, 1.1f, 1.0f, 1);
        // Both heights lift the area off the ground at 0, and water lies 1 cm higher so that it
        // shows where it overlaps a park or grass.
        float y = a.kind == "water" ? 0.02f : 0.01f;
        std::vector<Vec2> ring = a.outline;
        if (ring.size() > 3 && glm::length(ring.front() - ring.back()) < 0.01f) ring.pop_back();
        std::vector<int> tris = triangulatePolygon(ring);
        MeshMaker& m = chunk(centroid(ring));
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            Vec2 p0 = ring[size_t(tris[i])], p1 = ring[size_t(tris[i + 1])],
                 p2 = ring[size_t(tris[i + 2])];
            m.triangle(MeshMaker::Lit, {p0.x, y, p0.y}, {p1.x, y, p1.y}, {p2.x, y, p2.y}, color);
        }
        ++out_.pieces;
    }

    void tree(Vec2 p) {
        Vec3 at(p.x, 0, p.y);
        float d = spec_.route.distanceTo(at);
        if (d < spec_.road.half() + spec_.road.pavement + 1.2f) return;
        // Scale runs from 0.85 to 1.35, and the matrix below widens the tree by another 1.3
        // across.
        float sc = 0.85f + 0.5f * hashUnit(p, 1);
        chunk(p).stamp("tree",
                       placeMatrix(at, 360 * hashUnit(p, 2), Vec3(sc * 1.3f, sc, sc * 1.3f)),
                       {Vec4(1), Vec4(1)});
        // Only a trunk-sized post from the ground to 2 m is solid, whatever the tree's scale.
        out_.solid.box(at + Vec3(0, 1, 0), Vec3(0.5f, 2, 0.5f), 0);
        ++out_.pieces;
    }

    void lamp(Vec2 p) {
        auto [along, side] = nearest(p);
        const RoadStyle& r = spec_.road;
        RoutePose pose = spec_.route.at(along);
        int sign = side < 0 ? -1 : 1;
        Vec3 base;
        float yaw;
        // With a road half-width of 4 and a pavement of 2, lamps within 14 m of the centre line
        // are moved to 4.6 m from it. Those further off stay where the map puts them.
        if (std::abs(side) < r.half() + r.pavement + 8) {
            // Beside the route: on its pavement, the arm over the road.
            if (inJunctionMouth(spec_, along, side, 0.5f)) return;
            float onPavement = r.half() + std::clamp(r.pavement * 0.3f, 0.3f, 1.0f);
            base = pose.offset(float(sign) * onPavement, r.kerb);
            yaw = pose.heading + (sign > 0 ? -90.0f : 90.0f);
        } else {
            base = {p.x, 0, p.y};
            Vec2 toRoute = Vec2(pose.position.x, pose.position.z) - p;
            // The arm points along local +z, so the yaw is measured from z towards x: a route
            // lying straight along +x gives 90 degrees.
            yaw = glm::degrees(std::atan2(toRoute.x, toRoute.y));
        }
        chunk(p).stamp("street-lamp", placeMatrix(base, yaw), {Vec4(1), Vec4(1)}, {1});
        Quat q = quatFromEulerDegrees({0, yaw, 0});
        // The head sits 4.8 m up and 1 m out along the arm, turned by the same yaw as the mesh so
        // that the two agree.
        out_.lampHeads.push_back(base + q * Vec3(0, 4.8f, 1.0f));
        out_.solid.box(base + Vec3(0, 1.5f, 0), Vec3(0.3f, 3, 0.3f), yaw);
        ++out_.pieces;
    }

  private:
    // The mean of the corners, not the centre of the area. An empty ring gives (0, 0) instead of
    // dividing by zero.
    static Vec2 centroid(const std::vector<Vec2>& ring) {
        Vec2 c(0);
        for (Vec2 p : ring)
            c += p;
        return c / float(std::max<size_t>(1, ring.size()));
    }

    // Every corner and every 2 m of every edge clear of the road and its pavements.
    bool clearOfRoad(const std::vector<Vec2>& ring, float margin) const {
        float reach = spec_.road.half() + spec_.road.pavement + margin;
        for (size_t i = 0; i < ring.size(); ++i) {
            Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
            // A 7 m edge gives 3 steps of about 2.3 m. The far end is not tested here because the
            // next edge starts with it.
            int steps = std::max(1, int(glm::length(b - a) / 2));
            for (int k = 0; k < steps; ++k) {
                Vec2 p = glm::mix(a, b, float(k) / float(steps));
                if (spec_.route.distanceTo({p.x, 0, p.y}) < reach) return false;
            }
        }
        return true;
    }

    // Whether any of the outline (its corners and every 2 m of its edges) lies on a side
    // street's arm or its pavements.
    bool onJunctionArm(const std::vector<Vec2>& ring) const {
        if (spec_.junctions.empty()) return false;
        float reach = spec_.road.half() + spec_.road.pavement;
        for (const Junction& j : spec_.junctions)
            reach = std::max(reach, spec_.road.half() + j.length + 1);
        // Only an outline near a junction needs its edges looked at.
        Vec2 c = centroid(ring);
        // Radius of a circle around c that holds every corner, so both early exits below can judge
        // the outline by its centre.
        float size = 0;
        for (Vec2 p : ring)
            size = std::max(size, glm::length(p - c));
        if (spec_.route.distanceTo({c.x, 0, c.y}) > reach + size) return false;
        float at = nearest(c).first;
        bool near = false;
        for (const Junction& j : spec_.junctions)
            near = near || std::abs(j.at - at) < spec_.road.half() + spec_.road.pavement + size + 2;
        if (!near) return false;
        for (size_t i = 0; i < ring.size(); ++i) {
            Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
            int steps = std::max(1, int(glm::length(b - a) / 2));
            for (int k = 0; k < steps; ++k) {
                Vec2 p = glm::mix(a, b, float(k) / float(steps));
                // Cheaper to rule out here, because nearest() scans all the coarse points.
                if (spec_.route.distanceTo({p.x, 0, p.y}) > reach) continue;
                auto [along, side] = nearest(p);
                if (inJunctionMouth(spec_, along, side, 0.5f)) return true;
            }
        }
        return false;
    }

    // The distance along the route nearest p, and p's side offset there.
    std::pair<float, float> nearest(Vec2 p) const {
        // Two passes: the closest coarse point first, then 0.25 m steps between its neighbours.
        size_t best = 0;
        float bestD = 1e30f;
        for (size_t i = 0; i < coarsePoints_.size(); ++i) {
            Vec2 d = coarsePoints_[i] - p;
            float dd = glm::dot(d, d);
            if (dd < bestD) bestD = dd, best = i;
        }
        float lo = coarse_[best > 0 ? best - 1 : 0];
        float hi = coarse_[std::min(best + 1, coarse_.size() - 1)];
        float along = coarse_[best];
        // Reset so that the fine pass picks the best of its own steps.
        bestD = 1e30f;
        for (float s = lo; s <= hi; s += 0.25f) {
            Vec3 q = spec_.route.at(s).position;
            Vec2 d = Vec2(q.x, q.z) - p;
            if (glm::dot(d, d) < bestD) bestD = glm::dot(d, d), along = s;
        }
        RoutePose pose = spec_.route.at(along);
        // p is given the route's height, so a raised road adds nothing to the offset. The result
        // is positive on the right of the route.
        Vec3 off = Vec3(p.x, pose.position.y, p.y) - pose.position;
        return {along, glm::dot(off, pose.right())};
    }

    MeshMaker& chunk(Vec2 p) {
        // nearest() needs at least one coarse point. Without any, the piece goes to the first
        // chunk, and places past the end go to the last.
        float along = coarse_.empty() ? 0 : nearest(p).first;
        size_t i = size_t(std::clamp(along / kChunkLength, 0.0f, float(out_.chunks.size() - 1)));
        return out_.chunks[i].mesh;
    }

    const LevelSpec& spec_;
    SceneryGeometry& out_;
    // Runs parallel to coarsePoints_: entry i of each describes the same place on the route.
    std::vector<float> coarse_;
    std::vector<Vec2> coarsePoints_;
};

}  // namespace

std::vector<int> triangulatePolygon(const std::vector<Vec2>& outline) {
    std::vector<int> out;
    if (outline.size() < 3) return out;
    std::vector<int> left(outline.size());
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = int(i);
    // The indices are reversed, not the points, so the result still refers to the caller's
    // outline.
    if (signedArea(outline) < 0) std::reverse(left.begin(), left.end());
    // Ear clipping: cut off a convex corner with no other corner inside it, until three remain.
    size_t guard = left.size() * left.size() + 10;
    size_t i = 0;
    // The guard ends the loop on outlines that never offer an ear; a square has 26 tries. It
    // normally needs one, cutting 3, 0, 1 and leaving 1, 2, 3.
    while (left.size() > 3 && guard-- > 0) {
        size_t n = left.size();
        int ia = left[(i + n - 1) % n], ib = left[i % n], ic = left[(i + 1) % n];
        Vec2 a = outline[size_t(ia)], b = outline[size_t(ib)], c = outline[size_t(ic)];
        // Straight and inward corners fail this, as do ears too thin to matter.
        bool ear = cross(b - a, c - b) > 1e-7f;
        for (size_t k = 0; ear && k < n; ++k) {
            int ik = left[k];
            // The ear's own corners lie on its edges and would otherwise always block it.
            if (ik == ia || ik == ib || ik == ic) continue;
            if (inTriangle(outline[size_t(ik)], a, b, c)) ear = false;
        }
        if (ear) {
            out.insert(out.end(), {ia, ib, ic});
            // i stays put, so the next try looks at the corner that moved into this place.
            left.erase(left.begin() + long(i % n));
        } else {
            ++i;
        }
        if (i >= left.size() * 2) i = 0;  // a full pass with no ear: try again from the start
    }
    if (left.size() == 3)
        out.insert(out.end(), {left[0], left[1], left[2]});
    else
        out.clear();  // not simple: leave it out rather than draw it wrong
    return out;
}

void buildMapScenery(const LevelSpec& spec, SceneryGeometry& out) {
    if (spec.map.empty()) return;
    MapPlacer placer(spec, out);
    for (const MapArea& a : spec.map.areas)
        placer.area(a);
    for (const MapBuilding& b : spec.map.buildings)
        placer.building(b);
    for (Vec2 t : spec.map.trees)
        placer.tree(t);
    for (Vec2 l : spec.map.lamps)
        placer.lamp(l);
}

}  // namespace bw::levels
