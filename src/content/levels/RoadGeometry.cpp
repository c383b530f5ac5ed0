#include "content/levels/RoadGeometry.h"

#include <algorithm>
#include <cmath>

namespace bw::levels {

namespace {

constexpr float kPaint = 0.015f;  // paint above the asphalt
constexpr float kDash = 3, kGap = 6;
constexpr float kLine = 0.15f;  // paint width

struct Strip {
    const LevelSpec& spec;
    RoadGeometry& out;

    // Calls piece(p0, p1) for each stretch of [s0, s1] between the route's samples, so that
    // what follows the route bends where it does.
    template <class Piece>
    void alongRoute(float s0, float s1, Piece piece) {
        std::vector<float> at{s0};
        for (float s : spec.route.samples())
            if (s > s0 + 0.01f && s < s1 - 0.01f) at.push_back(s);
        at.push_back(s1);
        for (size_t i = 0; i + 1 < at.size(); ++i)
            piece(spec.route.at(at[i]), spec.route.at(at[i + 1]));
    }

    // A band from side a to side b (a < b) at height h above the centre line, from s0 to s1,
    // following the route. solid: also a collider.
    void band(float s0, float s1, float a, float b, float h, Vec4 color, bool solid) {
        alongRoute(s0, s1, [&](const RoutePose& p0, const RoutePose& p1) {
            Vec3 a0 = p0.offset(a, h), b0 = p0.offset(b, h), a1 = p1.offset(a, h),
                 b1 = p1.offset(b, h);
            out.mesh.quad(MeshMaker::Lit, a0, a1, b1, b0, color, {0, 1, 0});
            if (solid) out.solid.quad(a0, a1, b1, b0);
        });
    }

    // A vertical face at side from height h0 to h1, facing outward (sign of facing).
    void wall(float s0, float s1, float side, float h0, float h1, float facing, Vec4 color) {
        alongRoute(s0, s1, [&](const RoutePose& p0, const RoutePose& p1) {
            Vec3 lo0 = p0.offset(side, h0), hi0 = p0.offset(side, h1);
            Vec3 lo1 = p1.offset(side, h0), hi1 = p1.offset(side, h1);
            out.mesh.quad(MeshMaker::Lit, lo0, lo1, hi1, hi0, color, p0.right() * facing);
            out.solid.quad(lo0, lo1, hi1, hi0);
        });
    }

    // The slope from the pavement's outer edge down to the ground (y 0), steeper for low roads.
    void bank(float s0, float s1, float side, float sign, float top, Vec4 color) {
        alongRoute(s0, s1, [&](const RoutePose& p0, const RoutePose& p1) {
            auto foot = [&](const RoutePose& p) {
                float rise = p.position.y + top;
                Vec3 f = p.offset(side + sign * (0.3f + rise * 1.6f));
                f.y = -0.02f;
                return f;
            };
            Vec3 t0 = p0.offset(side, top), t1 = p1.offset(side, top);
            Vec3 f0 = foot(p0), f1 = foot(p1);
            out.mesh.quad(MeshMaker::Lit, t0, t1, f1, f0, color, p0.right() * sign + Vec3(0, 1, 0));
            out.solid.quad(t0, t1, f1, f0);
        });
    }
};

// Pieces of [s0, s1] left when the junction mouths on a side are cut out.
std::vector<std::pair<float, float>> openSpans(const LevelSpec& spec, int side, float s0, float s1,
                                               float widen) {
    std::vector<std::pair<float, float>> cuts;
    for (const Junction& j : spec.junctions) {
        if (std::find(j.arms.begin(), j.arms.end(), side) == j.arms.end()) continue;
        float half = spec.road.half() + widen;
        cuts.push_back({j.at - half, j.at + half});
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<std::pair<float, float>> spans;
    float s = s0;
    for (auto [c0, c1] : cuts) {
        if (c1 <= s) continue;
        if (c0 > s) spans.push_back({s, std::min(c0, s1)});
        s = std::max(s, c1);
        if (s >= s1) break;
    }
    if (s < s1) spans.push_back({s, s1});
    return spans;
}

void buildMain(const LevelSpec& spec, RoadGeometry& out) {
    const RoadStyle& r = spec.road;
    Strip strip{spec, out};
    float len = spec.route.length();
    float h = r.half(), p = r.pavement;
    strip.band(0, len, -h, h, 0, r.asphalt, true);
    // Centre line: dashes, or solid.
    if (r.centreSolid) {
        strip.band(0, len, -kLine, kLine, kPaint, r.lines, false);
    } else {
        for (float s = 2; s < len; s += kDash + kGap)
            strip.band(s, std::min(len, s + kDash), -kLine / 2, kLine / 2, kPaint, r.lines, false);
    }
    Vec4 kerbFace = r.pavementColor * Vec4(0.85f, 0.85f, 0.85f, 1);
    Vec4 bankColor = spec.look.ground * Vec4(0.9f, 0.9f, 0.85f, 1);
    for (int side : {-1, 1}) {
        float sign = float(side);
        float edge = h - 0.35f;
        for (auto [s0, s1] : openSpans(spec, side, 0, len, 0)) {
            float a = sign * edge, b = sign * (edge + kLine);
            strip.band(s0, s1, std::min(a, b), std::max(a, b), kPaint, r.lines, false);
        }
        for (auto [s0, s1] : openSpans(spec, side, 0, len, p)) {
            float in = sign * h, outer = sign * (h + p);
            if (p > 0)
                strip.band(s0, s1, std::min(in, outer), std::max(in, outer), r.kerb,
                           r.pavementColor, true);
            strip.wall(s0, s1, in, 0, r.kerb, -sign, kerbFace);
            strip.bank(s0, s1, outer, sign, r.kerb, bankColor);
        }
    }
}

// A junction arm: asphalt from the main road's edge outward, its centre dashes, zebra at the
// mouth, pavements with kerbs on both sides.
void buildArm(const LevelSpec& spec, const Junction& j, int side, RoadGeometry& out) {
    const RoadStyle& r = spec.road;
    RoutePose at = spec.route.at(j.at);
    Vec3 u = at.right() * float(side);  // along the arm, outward
    Vec3 v = at.forward();              // across the arm
    float h = r.half(), w = r.half(), p = r.pavement, y = at.position.y;
    Vec3 origin(at.position.x, y, at.position.z);
    auto pt = [&](float along, float across, float up) {
        return origin + u * along + v * across + Vec3(0, up, 0);
    };
    float end = h + j.length;
    auto flat = [&](float a0, float a1, float c0, float c1, float up, Vec4 color, bool solid) {
        Vec3 q0 = pt(a0, c0, up), q1 = pt(a1, c0, up), q2 = pt(a1, c1, up), q3 = pt(a0, c1, up);
        out.mesh.quad(MeshMaker::Lit, q0, q1, q2, q3, color, {0, 1, 0});
        if (solid) out.solid.quad(q0, q1, q2, q3);
    };
    // Asphalt in pieces of 4 m, so that a long arm is not one huge quad (light looks flat).
    for (float a = h; a < end - 0.01f; a += 4)
        flat(a, std::min(end, a + 4), -w, w, 0, r.asphalt, true);
    for (float a = h + 6; a < end; a += kDash + kGap)
        flat(a, std::min(end, a + kDash), -kLine / 2, kLine / 2, kPaint, r.lines, false);
    // Zebra crossing at the mouth.
    for (float c = -w + 0.6f; c + 0.5f < w - 0.4f; c += 1.0f)
        flat(h + 0.8f, h + 3.8f, c, c + 0.5f, kPaint, r.lines, false);
    // The give-way line across the lane out of the arm: on the driver's right of the way out
    // (ahead along the route for a right arm, behind it for a left one).
    float way = float(side);
    flat(h + 4.2f, h + 4.5f, std::min(0.0f, way * (w - 0.3f)), std::max(0.0f, way * (w - 0.3f)),
         kPaint, r.lines, false);
    Vec4 kerbFace = r.pavementColor * Vec4(0.85f, 0.85f, 0.85f, 1);
    for (float s : {-1.0f, 1.0f}) {
        float in = s * w, outer = s * (w + p);
        if (p > 0)
            flat(h, end, std::min(in, outer), std::max(in, outer), r.kerb, r.pavementColor, true);
        Vec3 lo0 = pt(h, in, 0), lo1 = pt(end, in, 0), hi1 = pt(end, in, r.kerb),
             hi0 = pt(h, in, r.kerb);
        out.mesh.quad(MeshMaker::Lit, lo0, lo1, hi1, hi0, kerbFace, -v * s);
        out.solid.quad(lo0, lo1, hi1, hi0);
    }
}

}  // namespace

bool inJunctionMouth(const LevelSpec& spec, float along, float side, float margin) {
    for (const Junction& j : spec.junctions) {
        int s = side < 0 ? -1 : 1;
        if (std::find(j.arms.begin(), j.arms.end(), s) == j.arms.end()) continue;
        float half = spec.road.half() + spec.road.pavement + margin;
        if (std::abs(along - j.at) < half && std::abs(side) < spec.road.half() + j.length + margin)
            return true;
    }
    return false;
}

void buildRoad(const LevelSpec& spec, RoadGeometry& out) {
    buildMain(spec, out);
    for (const Junction& j : spec.junctions) {
        for (int side : j.arms)
            buildArm(spec, j, side, out);
    }
}

}  // namespace bw::levels
