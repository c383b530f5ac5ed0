/*
 * Fills a level's roadside with houses, trees, lamps, hills, fences, water and the like from its
 * scenery rules. buildScenery hands the rules one by one to a Placer, which either steps along the
 * route setting single pieces or lays fences, hedges and water as a run of short sections. Drawn
 * shapes go into the mesh of the chunk for their distance along the route, colliders into one
 * shared set. Choices come from a generator seeded by the rule, so an extra or missing draw
 * changes what follows it in that rule. Map scenery is added to the same output last.
 */
#include "content/levels/Scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/levels/MapScenery.h"
#include "content/levels/RoadGeometry.h"

namespace bw::levels {

namespace {

// A 32-bit xorshift generator, so a rule's numbers depend only on its seed and the order of the
// draws. The low 24 bits fit a float exactly, and both 0 and 1 can come out.
class Random {
  public:
    explicit Random(unsigned seed) : s_(seed * 2654435761u + 0x9e3779b9u) {}
    float unit() {  // 0..1
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return float(s_ & 0xffffff) / float(0xffffff);
    }
    float range(float a, float b) { return a + (b - a) * unit(); }

  private:
    uint32_t s_;
};

Vec4 rgb(float r, float g, float b) {
    return {r, g, b, 1};
}

// One candidate place for a piece, before it is known to be clear. rnd points at the generator
// local to rule(), so a Site must not outlive that call.
struct Site {
    Vec3 position;  // on the ground
    float along;
    float side;  // signed metres from the centre line
    float yaw;   // the route's heading there
    int sign;    // -1 left, +1 right
    Vec4 color;
    Random* rnd;
};

class Placer {
  public:
    Placer(const LevelSpec& spec, SceneryGeometry& out) : spec_(spec), out_(out) {
        float len = spec.route.length();
        // A route of 2.5 chunk lengths gets 3 chunks; one of no length still gets one, which
        // chunk() relies on when it clamps to the last.
        out_.chunks.resize(size_t(std::max(1.0f, std::ceil(len / kChunkLength))));
        for (size_t i = 0; i < out_.chunks.size(); ++i)
            out_.chunks[i].from = float(i) * kChunkLength;
    }

    void rule(const SceneryRule& r) {
        Random rnd(r.seed);
        if (r.kind == "fences" || r.kind == "hedges" || r.kind == "water") {
            runAlong(r, rnd);
            return;
        }
        for (float s = r.from; s <= r.to; s += r.every) {
            for (int sign : {-1, 1}) {
                if (r.sides != 0 && r.sides != sign) continue;
                // Jitter moves a piece either way along the route but only outward from it: with
                // offset 10 and jitter 3 it stands 10 to 13 m out. The clamp then keeps it within
                // the route's length.
                float along = s + (r.jitter > 0 ? rnd.range(-r.jitter, r.jitter) : 0);
                along = std::clamp(along, 0.0f, spec_.route.length());
                float side = float(sign) * (r.offset + (r.jitter > 0 ? rnd.range(0, r.jitter) : 0));
                RoutePose pose = spec_.route.at(along);
                Site site{pose.offset(side), along, side, pose.heading, sign, pick(r, rnd), &rnd};
                site.position.y = 0;
                one(r, site);
            }
        }
    }

  private:
    // Rounds to the nearest index, so a draw of exactly 1 stays in the list: with three colours
    // 0.2 gives 0.9, index 0, and 1 gives 2.5, index 2.
    Vec4 pick(const SceneryRule& r, Random& rnd) {
        if (r.colors.empty()) return Vec4(1);
        return r.colors[size_t(rnd.unit() * float(r.colors.size() - 1) + 0.5f)];
    }

    MeshMaker& chunk(float along) {
        size_t i = size_t(std::clamp(along / kChunkLength, 0.0f, float(out_.chunks.size() - 1)));
        return out_.chunks[i].mesh;
    }

    // Whether something of that radius may stand at the site: clear of the road and its
    // pavements everywhere (the route may come back near itself), of junction arms and of
    // every stop and zone on that side.
    bool clear(const Site& s, float radius, bool onPavement = false) const {
        const RoadStyle& r = spec_.road;
        float d = spec_.route.distanceTo(s.position);
        // With half() 4, pavement 2 and radius 4.5 the centre has to be 11 m off the centre line;
        // on the pavement the radius is left out and 4.25 m is enough.
        if (onPavement ? d < r.half() + 0.25f : d < r.half() + r.pavement + 0.5f + radius)
            return false;
        if (inJunctionMouth(spec_, s.along, s.side, radius + 0.5f)) return false;
        // A stop blocks 12 m each way along the route plus the radius, a zone 8 m, on its own side
        // only; a side of 0 counts as right. Pieces more than 6 m past the pavement, plus the
        // radius, may stand behind it.
        auto nearZone = [&](const std::vector<Placement>& list, float reach) {
            for (const Placement& p : list) {
                bool sameSide = (p.side >= 0) == (s.side >= 0);
                if (std::abs(p.at - s.along) < reach + radius && sameSide &&
                    std::abs(s.side) < r.half() + r.pavement + 6 + radius)
                    return true;
            }
            return false;
        };
        return !nearZone(spec_.stops, 12) && !nearZone(spec_.zones, 8);
    }

    void solidBox(Vec3 centre, Vec3 size, float yaw) { out_.solid.box(centre, size, yaw); }

    // Builds one piece at the site, or returns without counting it when the place is taken. Where
    // the radius depends on a drawn size the draw comes before clear(), so a refused piece has
    // still used up numbers.
    void one(const SceneryRule& r, Site& s) {
        Random& rnd = *s.rnd;
        float faceRoad = s.yaw + (s.sign > 0 ? 90.0f : -90.0f);  // front (-z) to the road
        const std::string& k = r.kind;
        if (k == "houses") {
            float sc = r.scale * rnd.range(0.9f, 1.25f);
            // The 6 by 5 m footprint reaches 3.9 m from its centre to a corner, so a radius of 4.5
            // covers the house at any yaw.
            if (!clear(s, 4.5f * sc)) return;
            Vec4 wall = r.colors.empty() ? rgb(0.93f, 0.87f, 0.75f) : s.color;
            // The roof's own colour is a tile red; a tint of colour / red paints it that colour.
            Vec4 roofTint = Vec4(rnd.range(0.7f, 1.1f), rnd.range(0.85f, 1.2f), 1.0f, 1);
            if (!r.roofs.empty()) {
                Vec4 want = r.roofs[size_t(rnd.unit() * float(r.roofs.size() - 1) + 0.5f)];
                roofTint = want / Vec4(0.68f, 0.24f, 0.19f, 1);
            }
            chunk(s.along).stamp("house", placeMatrix(s.position, faceRoad, Vec3(sc)),
                                 {wall, roofTint, Vec4(1)},
                                 spec_.look.night ? std::vector<int>{2} : std::vector<int>{});
            solidBox(s.position + Vec3(0, 2 * sc, 0), Vec3(6, 4, 5) * sc, faceRoad);
        } else if (k == "blocks" || k == "warehouses") {
            bool ware = k == "warehouses";
            float w = ware ? rnd.range(16, 26) : rnd.range(10, 15);
            float d = ware ? rnd.range(14, 22) : rnd.range(10, 14);
            float hgt = r.height > 0 ? r.height * rnd.range(0.7f, 1.3f)
                                     : (ware ? rnd.range(7, 10) : rnd.range(12, 30));
            Site c = s;
            float extra = d / 2;
            RoutePose pose = spec_.route.at(s.along);
            // The site marks the front wall, so the centre moves out by half the depth: a site 12
            // m out with a depth of 12 m puts it 18 m out. Clearance is then asked for at that
            // centre.
            c.side = s.side + float(s.sign) * extra;
            c.position = pose.offset(c.side);
            c.position.y = 0;
            if (!clear(c, std::max(w, d) * 0.55f)) return;
            Vec4 col = r.colors.empty() ? (ware ? rgb(0.6f, 0.63f, 0.66f) : rgb(0.75f, 0.7f, 0.62f))
                                        : s.color;
            MeshMaker& m = chunk(s.along);
            m.box(MeshMaker::Lit, c.position + Vec3(0, hgt / 2, 0), {w, hgt, d}, faceRoad, col);
            building(m, c, w, d, hgt, faceRoad, ware, rnd);
            solidBox(c.position + Vec3(0, hgt / 2, 0), {w, hgt, d}, faceRoad);
        } else if (k == "trees" || k == "pines") {
            float sc = r.scale * rnd.range(0.8f, 1.4f);
            // A tree whose site lies on the pavement only has to stay 0.25 m off the asphalt; one
            // further out needs its radius and half a metre beyond the pavement.
            if (!clear(s, 1.6f * sc,
                       s.side * float(s.sign) < spec_.road.half() + spec_.road.pavement))
                return;
            Vec3 scale = k == "pines" ? Vec3(sc * 0.8f, sc * 1.6f, sc * 0.8f)
                                      : Vec3(sc * 1.3f, sc, sc * 1.3f);
            Vec4 leaves = r.colors.empty() ? Vec4(1) : s.color;
            chunk(s.along).stamp("tree", placeMatrix(s.position, rnd.range(0, 360), scale),
                                 {Vec4(1), leaves});
            // Only a post 0.5 m wide and 2 m high is solid, whatever the tree's scale; the crown
            // stops nothing.
            solidBox(s.position + Vec3(0, 1, 0), Vec3(0.5f, 2, 0.5f), 0);
        } else if (k == "lamps") {
            if (!clear(s, 0.3f, true)) return;
            float yaw = s.yaw + (s.sign > 0 ? -90.0f : 90.0f);  // arm over the road
            Vec3 base =
                s.position + Vec3(0, spec_.road.kerb + spec_.route.at(s.along).position.y, 0);
            chunk(s.along).stamp("street-lamp", placeMatrix(base, yaw), {Vec4(1), Vec4(1)}, {1});
            Quat q = quatFromEulerDegrees({0, yaw, 0});
            // 4.8 m up and 1 m toward the road, turned by the same yaw as the model, so a change
            // to one has to be made to the other.
            out_.lampHeads.push_back(base + q * Vec3(0, 4.8f, 1.0f));
            solidBox(base + Vec3(0, 1.5f, 0), Vec3(0.3f, 3, 0.3f), yaw);
        } else if (k == "cars") {
            // Parked at the pavement's edge, clear of the lane.
            if (spec_.route.distanceTo(s.position) < spec_.road.half() + 1.1f ||
                !clear(s, 2.4f, true))
                return;
            Vec4 paint = r.colors.empty() ? rgb(rnd.range(0.2f, 0.9f), rnd.range(0.2f, 0.6f),
                                                rnd.range(0.2f, 0.9f))
                                          : s.color;
            MeshMaker& m = chunk(s.along);
            float yaw = s.yaw + (rnd.unit() < 0.5f ? 0 : 180);
            Quat q = quatFromEulerDegrees({0, yaw, 0});
            m.box(MeshMaker::Lit, s.position + Vec3(0, 0.65f, 0), {1.8f, 0.8f, 4.2f}, yaw, paint);
            m.box(MeshMaker::Lit, s.position + q * Vec3(0, 1.3f, -0.2f), {1.6f, 0.6f, 2.2f}, yaw,
                  rgb(0.2f, 0.25f, 0.3f));
            for (float x : {-0.8f, 0.8f})
                for (float z : {-1.3f, 1.3f})
                    m.box(MeshMaker::Lit, s.position + q * Vec3(x, 0.33f, z), {0.3f, 0.66f, 0.66f},
                          yaw, rgb(0.08f, 0.08f, 0.08f));
            solidBox(s.position + Vec3(0, 0.8f, 0), {1.8f, 1.6f, 4.2f}, yaw);
        } else if (k == "hills") {
            float sc = r.scale * rnd.range(0.7f, 1.3f);
            Vec3 size(rnd.range(50, 90) * sc, (r.height > 0 ? r.height : rnd.range(14, 28)) * sc,
                      rnd.range(40, 70) * sc);
            Site c = s;
            // Hills are checked against the centre line alone, by half their width plus 10 m;
            // junctions and stops aren't looked at, and no collider is added.
            if (spec_.route.distanceTo(c.position) < size.x * 0.5f + 10) return;
            Vec4 col =
                r.colors.empty() ? spec_.look.ground * Vec4(0.85f, 0.95f, 0.85f, 1) : s.color;
            hill(chunk(s.along), c.position, size, rnd.range(0, 180), col);
        } else if (k == "containers") {
            if (!clear(s, 4)) return;
            MeshMaker& m = chunk(s.along);
            // The factor stays just under 3 because unit() can return 1: 2.99 is cut to 2, a stack
            // of 3, where a full 3 would make 4.
            int stack = 1 + int(rnd.unit() * 2.99f);
            for (int i = 0; i < stack; ++i) {
                Vec4 col = r.colors.empty() ? rgb(rnd.range(0.3f, 0.9f), rnd.range(0.2f, 0.5f),
                                                  rnd.range(0.1f, 0.6f))
                                            : pick(r, rnd);
                m.box(MeshMaker::Lit, s.position + Vec3(0, 1.3f + 2.6f * float(i), 0),
                      {2.4f, 2.55f, 6.0f}, s.yaw + rnd.range(-4, 4), col);
            }
            solidBox(s.position + Vec3(0, 1.3f * float(stack), 0),
                     {2.4f, 2.6f * float(stack), 6.0f}, s.yaw);
        } else if (k == "chimneys") {
            if (!clear(s, 2)) return;
            float hgt = r.height > 0 ? r.height : rnd.range(20, 35);
            MeshMaker& m = chunk(s.along);
            m.stamp("cylinder",
                    placeMatrix(s.position + Vec3(0, hgt / 2, 0), 0, {2.2f, hgt / 2, 2.2f}),
                    {r.colors.empty() ? rgb(0.55f, 0.35f, 0.3f) : s.color});
            m.stamp("cylinder",
                    placeMatrix(s.position + Vec3(0, hgt * 0.85f, 0), 0, {2.3f, 0.6f, 2.3f}),
                    {rgb(0.9f, 0.9f, 0.9f)});
            solidBox(s.position + Vec3(0, hgt / 2, 0), {2, hgt, 2}, 0);
        } else if (k == "fields") {
            Site c = s;
            if (spec_.route.distanceTo(c.position) <
                spec_.road.half() + spec_.road.pavement + r.every * 0.5f)
                return;
            Vec4 col = r.colors.empty() ? rgb(0.78f, 0.7f, 0.35f) : s.color;
            // Patches are a tenth smaller than their spacing, so fields every 40 m are 36 m
            // squares with a strip between them. Their top lies 2 cm below height 0.
            chunk(s.along).box(MeshMaker::Lit, c.position + Vec3(0, -0.03f, 0),
                               {r.every * 0.9f, 0.02f, r.every * 0.9f}, s.yaw, col);
        } else if (k == "rocks") {
            float sc = r.scale * rnd.range(0.6f, 1.6f);
            if (!clear(s, 1.5f * sc)) return;
            Vec4 col = r.colors.empty() ? rgb(0.5f, 0.48f, 0.45f) : s.color;
            hill(chunk(s.along), s.position, Vec3(2.4f, 0.7f, 1.9f) * sc, rnd.range(0, 180), col);
            solidBox(s.position + Vec3(0, 0.5f * sc, 0), Vec3(1.8f, 1.0f, 1.4f) * sc, 0);
        }
        ++out_.pieces;
    }

    // A low-poly hill (or a rock, the same shape small): rings of jittered corners up to a blunt
    // top, every face flat and a shade of its own so the slopes read as facets, its colour drawn
    // toward the horizon's (the haze it stands in) more the higher it climbs. The shape's
    // randomness is the hill's own, so the rule's other hills stand where they always did.
    void hill(MeshMaker& m, Vec3 at, Vec3 size, float yaw, Vec4 col) {
        constexpr int kSides = 9;
        // Radius and height of each ring as shares of the hill's size. The foot lies 5 percent of
        // the height below the ground, so no gap shows under it.
        constexpr float kRings[][2] = {{1.0f, -0.05f}, {0.72f, 0.42f}, {0.38f, 0.82f}};
        Random shape(unsigned(std::abs(at.x) * 7.0f + std::abs(at.z) * 13.0f) + 1u);
        Quat q = quatFromEulerDegrees({0, yaw, 0});
        auto corner = [&](int ring, int k) {
            float a = (float(k) + (ring % 2 ? 0.5f : 0.0f)) * 6.2831853f / float(kSides);
            float rad = kRings[ring][0] * shape.range(0.85f, 1.1f);
            float y = kRings[ring][1] * size.y * (ring == 0 ? 1.0f : shape.range(0.85f, 1.12f));
            return at + q * Vec3(std::cos(a) * rad * size.x * 0.5f, y,
                                 std::sin(a) * rad * size.z * 0.5f);
        };
        // Corners are drawn once and stored, because neighbouring faces share them: a fresh draw
        // for each face would tear the surface open.
        std::vector<Vec3> rings[3];
        for (int ring = 0; ring < 3; ++ring)
            for (int k = 0; k < kSides; ++k)
                rings[ring].push_back(corner(ring, k));
        // The ring below reaches at most 0.82 * 1.12 = 0.918 of the height, so a top from 0.92 up
        // stays above it.
        Vec3 top = at + Vec3(0, size.y * shape.range(0.92f, 1.05f), 0);
        Vec4 haze = spec_.look.skyHorizon;
        auto face = [&](Vec3 a, Vec3 b, Vec3 c) {
            // 0 at the foot, clamped since that ring lies below ground, and 1 at the full height,
            // which takes the haze from 8 to 28 percent of the colour.
            float height = std::clamp(((a.y + b.y + c.y) / 3.0f - at.y) / size.y, 0.0f, 1.0f);
            Vec4 shade = col * shape.range(0.86f, 1.08f);
            Vec4 f = glm::mix(shade, haze, 0.08f + 0.2f * height);
            f.w = 1;
            Vec3 mid = (a + b + c) / 3.0f;
            m.triangle(MeshMaker::Lit, a, b, c, f, mid - (at + Vec3(0, size.y * 0.3f, 0)));
        };
        for (int ring = 0; ring < 2; ++ring) {
            const auto& lo = rings[ring];
            const auto& hi = rings[ring + 1];
            for (int k = 0; k < kSides; ++k) {
                int n = (k + 1) % kSides;
                // Odd rings sit half a step round, so each band is a strip of triangles.
                if (ring % 2 == 0) {
                    // For k = 0 on ring 0 the upper corner k lies at 20 degrees, between the lower
                    // ones at 0 and 40. On ring 1 it is the upper n that lies between, so the
                    // split runs the other way.
                    face(lo[size_t(k)], lo[size_t(n)], hi[size_t(k)]);
                    face(lo[size_t(n)], hi[size_t(n)], hi[size_t(k)]);
                } else {
                    face(lo[size_t(k)], lo[size_t(n)], hi[size_t(n)]);
                    face(lo[size_t(k)], hi[size_t(n)], hi[size_t(k)]);
                }
            }
        }
        for (int k = 0; k < kSides; ++k)
            face(rings[2][size_t(k)], rings[2][size_t((k + 1) % kSides)], top);
    }

    // Windows and a roof edge for a block of flats; doors for a warehouse.
    void building(MeshMaker& m, const Site& c, float w, float d, float hgt, float yaw, bool ware,
                  Random& rnd) {
        Quat q = quatFromEulerDegrees({0, yaw, 0});
        Vec3 o = c.position;
        Vec3 front = q * Vec3(0, 0, -1), across = q * Vec3(1, 0, 0);
        MeshMaker::Part glow = spec_.look.night ? MeshMaker::Glow : MeshMaker::Lit;
        if (ware) {
            for (float x = -w / 2 + 3; x < w / 2 - 3; x += 7) {
                Vec3 base = o + front * (d / 2 + 0.03f) + across * x;
                m.quad(MeshMaker::Lit, base + across * -2.0f, base + across * 2.0f,
                       base + across * 2.0f + Vec3(0, 4.5f, 0),
                       base + across * -2.0f + Vec3(0, 4.5f, 0), rgb(0.35f, 0.38f, 0.42f), front);
            }
            m.box(MeshMaker::Lit, o + Vec3(0, hgt + 0.3f, 0), {w + 0.4f, 0.6f, d + 0.4f}, yaw,
                  rgb(0.45f, 0.47f, 0.5f));
            return;
        }
        Vec4 glass = rgb(0.45f, 0.6f, 0.75f);
        // A wall 12 m high and 10 m wide gets rows at 3, 6.2 and 9.4 m and columns starting at
        // -3.5, -0.9 and 1.7 m: nine windows, on the front only.
        for (float y = 3; y + 1.5f < hgt; y += 3.2f) {
            for (float x = -w / 2 + 1.5f; x + 1.2f < w / 2; x += 2.6f) {
                bool lit = spec_.look.night && rnd.unit() < 0.55f;
                Vec3 base = o + front * (d / 2 + 0.03f) + across * x + Vec3(0, y, 0);
                Vec4 col = lit ? rgb(1.0f, 0.85f, 0.5f) : glass;
                m.quad(lit ? glow : MeshMaker::Lit, base, base + across * 1.3f,
                       base + across * 1.3f + Vec3(0, 1.6f, 0), base + Vec3(0, 1.6f, 0), col,
                       front);
            }
        }
        m.box(MeshMaker::Lit, o + Vec3(0, hgt + 0.25f, 0), {w + 0.3f, 0.5f, d + 0.3f}, yaw,
              rgb(0.35f, 0.33f, 0.32f));
    }

    // How far out from its near bank the water reaches at distance s along the route: as wide
    // as asked, but
    // - not past the centre of a bend it lies inside of: there the far bank would fold back
    //   over itself, its quads drawn upside down (black);
    // - not onto the road where the route comes round again: along the sideways ray p + n f,
    //   the ray enters the circle of the road's clearance c around a route point q (u = q - p)
    //   at f = n.u - sqrt((n.u)^2 - |u|^2 + c^2).
    float waterReach(const SceneryRule& r, float s, float side, int sign) {
        if (routePoints_.empty()) {
            for (float d : spec_.route.samples())
                routePoints_.push_back(spec_.route.at(d).position);
        }
        constexpr float kShore = 2.0f;  // grass left between the water and what it stops at
        const RoutePose p = spec_.route.at(s);
        const float near = std::abs(side);
        float limit = near + r.width;
        // Degrees turned per metre here, toward the water's side when positive.
        float turn = (spec_.route.at(s + 1).heading - spec_.route.at(s - 1).heading) * 0.5f;
        turn = std::remainder(turn, 360.0f) * float(sign);
        // 2 degrees per metre is a radius of 28.6 m, so the water ends 26.6 m from the centre
        // line. A nearly straight route is left out, since its radius would come from dividing by
        // almost 0.
        if (turn > 1e-3f) limit = std::min(limit, glm::degrees(1.0f) / turn - kShore);
        const RoadStyle& rs = spec_.road;
        const float clearance = rs.width * 0.5f + rs.pavement + kShore;
        const Vec2 n = Vec2(p.right().x, p.right().z) * float(sign);
        const Vec2 at(p.position.x, p.position.z);
        for (const Vec3& q : routePoints_) {
            Vec2 u = Vec2(q.x, q.z) - at;
            float along = glm::dot(n, u);
            float disc = along * along - glm::dot(u, u) + clearance * clearance;
            if (disc < 0) continue;
            float enter = along - std::sqrt(disc);
            // A point straight out at 50 m with a clearance of 8 gives disc 64 and stops the water
            // at 42 m. Circles entered before the near bank, such as those of the road beside it,
            // don't count, or they would leave the water no width.
            if (enter > near) limit = std::min(limit, enter);
        }
        return std::clamp(limit - near, 0.0f, r.width);
    }

    // Fences, hedges and water follow the route as one run from..to.
    void runAlong(const SceneryRule& r, Random& rnd) {
        const RoadStyle& rs = spec_.road;
        for (int sign : {-1, 1}) {
            if (r.sides != 0 && r.sides != sign) continue;
            float side = float(sign) * r.offset;
            float step = r.kind == "water" ? 4.0f : 2.5f;
            for (float s = r.from; s < r.to; s += step) {
                float s1 = std::min(r.to, s + step);
                RoutePose p0 = spec_.route.at(s), p1 = spec_.route.at(s1);
                Vec3 a = p0.offset(side), b = p1.offset(side);
                a.y = b.y = 0;
                Site site{(a + b) * 0.5f, s, side, p0.heading, sign, Vec4(1), &rnd};
                if (r.kind == "water") {
                    // The reach is asked for at both ends of a section, so its far edge meets the
                    // next section's at the same point. Water takes this limit in place of
                    // clear(), and adds neither a collider nor to the count of pieces.
                    Vec3 c = p0.offset(side + float(sign) * waterReach(r, s, side, sign));
                    Vec3 d = p1.offset(side + float(sign) * waterReach(r, s1, side, sign));
                    c.y = d.y = 0;
                    Vec4 col = r.colors.empty() ? rgb(0.18f, 0.42f, 0.62f) : r.colors[0];
                    Vec3 lift(0, -0.02f, 0);
                    // Two triangles, each turned up: where the reach changes fast round a
                    // bend the far bank can step back, and a quad would cross over itself.
                    chunk(s).triangle(MeshMaker::Lit, a + lift, b + lift, d + lift, col);
                    chunk(s).triangle(MeshMaker::Lit, a + lift, d + lift, c + lift, col);
                    // The stone edge of the bank.
                    Vec3 e0 = p0.offset(side - float(sign) * 0.6f),
                         e1 = p1.offset(side - float(sign) * 0.6f);
                    e0.y = e1.y = 0;
                    chunk(s).quad(MeshMaker::Lit, e0 + Vec3(0, 0.02f, 0), e1 + Vec3(0, 0.02f, 0),
                                  b + Vec3(0, 0.02f, 0), a + Vec3(0, 0.02f, 0),
                                  rgb(0.55f, 0.53f, 0.5f), {0, 1, 0});
                    continue;
                }
                // Sections are refused one at a time, which leaves gaps at junctions and stops and
                // lets the run carry on past them.
                if (!clear(site, 0.3f)) continue;
                // Yaw and length come from the chord between a and b, not the route's heading, so
                // that sections meet on a bend.
                float yaw = glm::degrees(std::atan2(b.x - a.x, b.z - a.z));
                float len = glm::length(b - a);
                MeshMaker& m = chunk(s);
                if (r.kind == "hedges") {
                    Vec4 col = r.colors.empty() ? rgb(0.2f, 0.45f, 0.2f) : r.colors[0];
                    // 5 cm longer than the collider, so neighbouring sections overlap and no slit
                    // shows between them.
                    m.box(MeshMaker::Lit, site.position + Vec3(0, 0.6f, 0),
                          {0.9f, 1.2f, len + 0.05f}, yaw, col);
                    solidBox(site.position + Vec3(0, 0.6f, 0), {0.9f, 1.2f, len}, yaw);
                } else {
                    Vec4 col = r.colors.empty() ? rgb(0.55f, 0.4f, 0.25f) : r.colors[0];
                    m.box(MeshMaker::Lit, a + Vec3(0, 0.6f, 0), {0.12f, 1.2f, 0.12f}, yaw, col);
                    for (float y : {0.45f, 0.95f})
                        m.box(MeshMaker::Lit, site.position + Vec3(0, y, 0), {0.05f, 0.12f, len},
                              yaw, col);
                    solidBox(site.position + Vec3(0, 0.6f, 0), {0.15f, 1.2f, len}, yaw);
                }
                ++out_.pieces;
            }
        }
        (void)rs;
    }

    const LevelSpec& spec_;
    SceneryGeometry& out_;
    std::vector<Vec3> routePoints_;  // the route's samples, for the water's reach
};

}  // namespace

// The Placer lays out the chunks in its constructor, so it comes before anything is added. Rules
// run in the spec's order, each with its own generator, so editing one leaves the others' pieces
// where they were.
void buildScenery(const LevelSpec& spec, SceneryGeometry& out) {
    Placer placer(spec, out);
    for (const SceneryRule& r : spec.scenery)
        placer.rule(r);
    buildMapScenery(spec, out);
}

}  // namespace bw::levels
