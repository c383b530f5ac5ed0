#include "content/traffic/LaneGraph.h"

#include <algorithm>
#include <cmath>

namespace bw::traffic {

namespace {

constexpr float kBrake = 2.5f;       // m/s² a car plans to slow down with for a bend
constexpr float kArmStep = 2;        // metres between an arm lane's points
constexpr float kTurnRadius = 5.5f;  // the smallest turn a car makes into or out of an arm
constexpr float kApproach = 55;      // metres of main road a car out of a side street watches

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}
// The right of a direction on the ground (headings: 0 toward +z, 90 toward +x).
Vec3 rightOf(Vec3 d) {
    return {d.z, 0, -d.x};
}

// Where the line through p along d meets the line through q along e (on the ground).
Vec3 meet(Vec3 p, Vec3 d, Vec3 q, Vec3 e) {
    float den = d.x * e.z - d.z * e.x;
    if (std::abs(den) < 1e-5f) return (p + q) * 0.5f;
    Vec3 w = q - p;
    float t = (w.x * e.z - w.z * e.x) / den;
    return p + d * t;
}

}  // namespace

int LaneGraph::add(Lane lane) {
    lanes_.push_back(std::move(lane));
    return int(lanes_.size()) - 1;
}

void LaneGraph::finishLane(Lane& lane, float topSpeed) {
    size_t n = lane.points.size();
    lane.at.assign(n, 0);
    for (size_t i = 1; i < n; ++i)
        lane.at[i] = lane.at[i - 1] + glm::length(flat(lane.points[i] - lane.points[i - 1]));
    lane.limit.assign(n, topSpeed);
    for (size_t i = 1; i + 1 < n; ++i) {
        Vec3 a = flat(lane.points[i] - lane.points[i - 1]);
        Vec3 b = flat(lane.points[i + 1] - lane.points[i]);
        float la = glm::length(a), lb = glm::length(b);
        if (la < 1e-4f || lb < 1e-4f) continue;
        float turn = std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
        float curvature = turn / (0.5f * (la + lb));
        if (curvature > 1e-4f)
            lane.limit[i] = std::min(topSpeed, std::sqrt(kLateralAccel / curvature));
    }
    // Braked for what lies ahead: a car at any point can still slow down for the next bend.
    for (size_t i = n - 1; i-- > 0;) {
        float ds = lane.at[i + 1] - lane.at[i];
        lane.limit[i] = std::min(
            lane.limit[i], std::sqrt(lane.limit[i + 1] * lane.limit[i + 1] + 2 * kBrake * ds));
    }
}

LaneGraph LaneGraph::build(const levels::LevelSpec& spec, float topSpeed) {
    LaneGraph g;
    const levels::RouteLine& route = spec.route;
    const float lane = spec.road.lane;
    const float h = spec.road.half();
    g.routeLength_ = route.length();
    g.route_ = route;
    g.walkSide_ = h + spec.road.pavement * 0.5f;
    g.kerb_ = spec.road.kerb;
    g.halfWidth_ = h;
    Lane fwd, back;
    for (float s : route.samples()) {
        fwd.points.push_back(route.at(s).offset(lane));
        fwd.route.push_back(s);
    }
    const auto& samples = route.samples();
    for (size_t i = samples.size(); i-- > 0;) {
        back.points.push_back(route.at(samples[i]).offset(-lane));
        back.route.push_back(samples[i]);
    }
    g.finishLane(fwd, topSpeed);
    g.finishLane(back, topSpeed);
    g.add(std::move(fwd));
    g.add(std::move(back));

    for (size_t j = 0; j < spec.junctions.size(); ++j) {
        const levels::Junction& jn = spec.junctions[j];
        levels::RoutePose at = route.at(jn.at);
        Vec3 o = at.position, v = flat(at.forward());
        for (int arm : jn.arms) {
            Vec3 u = flat(at.right()) * float(arm);  // along the arm, outward
            float end = h + jn.length;
            auto armLane = [&](LaneKind kind) {
                Lane l;
                l.kind = kind;
                l.junction = int(j);
                l.arm = arm;
                bool out = kind == LaneKind::ArmOut;
                Vec3 side = rightOf(out ? u : -u) * lane;
                int steps = std::max(1, int(std::ceil(jn.length / kArmStep)));
                for (int i = 0; i <= steps; ++i) {
                    float a = h + jn.length * float(out ? i : steps - i) / float(steps);
                    l.points.push_back(o + u * a + side);
                }
                g.finishLane(l, topSpeed);
                return l;
            };
            Lane in = armLane(LaneKind::ArmIn);
            // The car's front at the give-way line, 4.2 to 4.5 m into the arm.
            in.giveWay.at = end - (h + 4.6f);
            int inId = g.add(std::move(in));
            int outId = g.add(armLane(LaneKind::ArmOut));
            Vec3 outLine = o + rightOf(u) * lane, inLine = o + rightOf(-u) * lane;
            // A turn from a lane's line (point, direction) onto another's, as a curve through
            // where the two lines meet.
            auto turn = [&](int from, Vec3 p, Vec3 d, int to, Vec3 q, Vec3 e, bool fromArm) {
                Vec3 x = meet(p, d, q, e);
                float ax = glm::dot(x - o, u);  // how far into the arm the lines meet
                float r = std::max(kTurnRadius, std::abs(h - ax));
                Vec3 p0 = x - d * r, p2 = x + e * r;
                p0.y = p2.y = x.y = o.y;
                Lane t;
                t.kind = LaneKind::Turn;
                t.junction = int(j);
                t.arm = arm;
                const int steps = 8;
                for (int i = 0; i <= steps; ++i) {
                    float k = float(i) / steps;
                    t.points.push_back((1 - k) * (1 - k) * p0 + 2 * (1 - k) * k * x + k * k * p2);
                }
                g.finishLane(t, topSpeed);
                float side = 0;
                float fromAt = g.project(from, p0, side);
                float toAt = g.project(to, p2, side);
                if (fromArm) fromAt = std::min(fromAt, g.lane(from).length());
                int id = g.add(std::move(t));
                g.lanes_[size_t(from)].links.push_back({fromAt, id, 0, true});
                g.lanes_[size_t(id)].links.push_back({g.lane(id).length(), to, toAt, false});
                return id;
            };
            Vec3 fwdLine = o + flat(at.right()) * lane, backLine = o - flat(at.right()) * lane;
            int intoFromFwd = turn(0, fwdLine, v, outId, outLine, u, false);
            int intoFromBack = turn(1, backLine, -v, outId, outLine, u, false);
            int outToFwd = turn(inId, inLine, -u, 0, fwdLine, v, true);
            int outToBack = turn(inId, inLine, -u, 1, backLine, -v, true);
            // Out of the side street: give way to both lanes of the main road and to every
            // turn of this junction but its own.
            float side = 0;
            for (int m : {0, 1}) {
                float c = g.project(m, o, side);
                float gap = kApproach;
                g.lanes_[size_t(inId)].giveWay.clear.push_back({m, c - gap, c + 8, c - 12});
            }
            (void)outToFwd;
            (void)outToBack;
            // A turn across the oncoming lane gives way to it: left off the forward lane
            // (into a left arm), left off the backward lane (into a right arm).
            int across = arm < 0 ? intoFromFwd : intoFromBack;
            int oncoming = arm < 0 ? 1 : 0;
            float c = g.project(oncoming, o, side);
            g.lanes_[size_t(across)].giveWay = {0,
                                                {{oncoming, c - kApproach * 0.8f, c + 6, c - 10}}};
        }
    }
    // Turns of a junction watch each other: who waits at a give-way line, waits for them too.
    for (size_t i = 0; i < g.lanes_.size(); ++i) {
        Lane& l = g.lanes_[i];
        if (l.giveWay.at < 0) continue;
        for (size_t k = 0; k < g.lanes_.size(); ++k) {
            const Lane& t = g.lanes_[k];
            bool own = std::any_of(l.links.begin(), l.links.end(),
                                   [&](const LaneLink& lk) { return lk.to == int(k); });
            if (t.kind == LaneKind::Turn && t.junction == l.junction && k != i && !own)
                l.giveWay.clear.push_back({int(k), 0, t.length(), 0});
        }
    }
    for (Lane& l : g.lanes_)
        std::sort(l.links.begin(), l.links.end(),
                  [](const LaneLink& a, const LaneLink& b) { return a.at < b.at; });

    // Zebra crossings: across the main road where the rule lays them, and across every arm's
    // mouth (where the road's own stripes are).
    const float walk = h + spec.road.pavement * 0.5f;
    for (float c : spec.traffic.crossings) {
        levels::RoutePose p = route.at(c);
        g.crossings_.push_back({p.offset(-walk), p.offset(walk), 3, -1, c});
    }
    for (size_t j = 0; j < spec.junctions.size(); ++j) {
        const levels::Junction& jn = spec.junctions[j];
        levels::RoutePose at = route.at(jn.at);
        for (int arm : jn.arms) {
            Vec3 u = flat(at.right()) * float(arm), v = flat(at.forward());
            Vec3 centre = at.position + u * (h + 2.3f);
            g.crossings_.push_back({centre - v * walk, centre + v * walk, 3, int(j), jn.at});
        }
    }
    g.markCrossings();
    return g;
}

void LaneGraph::markCrossings() {
    for (Lane& l : lanes_) {
        for (size_t c = 0; c < crossings_.size(); ++c) {
            const Crossing& x = crossings_[c];
            Vec3 axis = flat(x.b - x.a);
            float len = glm::length(axis);
            axis /= len;
            Vec3 across = rightOf(axis);
            float from = -1, to = -1;
            for (size_t i = 0; i < l.points.size(); ++i) {
                Vec3 d = flat(l.points[i] - x.a);
                float along = glm::dot(d, axis), off = glm::dot(d, across);
                if (along >= 0 && along <= len && std::abs(off) <= x.width * 0.5f + 1) {
                    if (from < 0) from = l.at[i];
                    to = l.at[i];
                }
            }
            if (from >= 0) l.crossings.push_back({int(c), std::max(0.0f, from - 1), to + 1});
        }
        std::sort(l.crossings.begin(), l.crossings.end(),
                  [](const CrossingSpan& a, const CrossingSpan& b) { return a.from < b.from; });
    }
}

namespace {
// The segment of a lane that s falls in, and how far along it.
size_t segmentAt(const Lane& l, float s, float& t) {
    auto it = std::upper_bound(l.at.begin(), l.at.end(), s);
    size_t i = it == l.at.begin() ? 0 : size_t(it - l.at.begin()) - 1;
    i = std::min(i, l.at.size() - 2);
    float len = l.at[i + 1] - l.at[i];
    t = len > 0 ? std::clamp((s - l.at[i]) / len, 0.0f, 1.0f) : 0;
    return i;
}
}  // namespace

LanePose LaneGraph::pose(int lane, float s) const {
    const Lane& l = lanes_[size_t(lane)];
    if (l.points.size() < 2) return {l.points.empty() ? Vec3(0) : l.points[0], {0, 0, 1}};
    float t = 0;
    size_t i = segmentAt(l, s, t);
    Vec3 d = flat(l.points[i + 1] - l.points[i]);
    float len = glm::length(d);
    return {glm::mix(l.points[i], l.points[i + 1], t), len > 0 ? d / len : Vec3(0, 0, 1)};
}

float LaneGraph::limitAt(int lane, float s) const {
    const Lane& l = lanes_[size_t(lane)];
    if (l.points.size() < 2) return 0;
    float t = 0;
    size_t i = segmentAt(l, s, t);
    return glm::mix(l.limit[i], l.limit[i + 1], t);
}

float LaneGraph::project(int lane, Vec3 p, float& sideways) const {
    return projectNear(lane, p, 0, 1e9f, sideways);
}

float LaneGraph::projectNear(int lane, Vec3 p, float near, float window, float& sideways) const {
    const Lane& l = lanes_[size_t(lane)];
    float best = 1e30f, bestS = 0;
    size_t first = size_t(std::lower_bound(l.at.begin(), l.at.end(), near - window) - l.at.begin());
    size_t last = size_t(std::upper_bound(l.at.begin(), l.at.end(), near + window) - l.at.begin());
    first = first > 0 ? first - 1 : 0;
    last = std::min(last + 1, l.points.size());
    for (size_t i = first; i + 1 < last; ++i) {
        Vec3 a = flat(l.points[i]), d = flat(l.points[i + 1]) - a;
        float len2 = glm::dot(d, d);
        float t = len2 > 0 ? std::clamp(glm::dot(flat(p) - a, d) / len2, 0.0f, 1.0f) : 0;
        Vec3 q = a + d * t;
        float dist = glm::length(flat(p) - q);
        if (dist < best) {
            best = dist;
            bestS = l.at[i] + t * (l.at[i + 1] - l.at[i]);
        }
    }
    sideways = best;
    return bestS;
}

float LaneGraph::routeAt(int lane, float s) const {
    const Lane& l = lanes_[size_t(lane)];
    if (l.route.size() < 2) return 0;
    float t = 0;
    size_t i = segmentAt(l, s, t);
    return glm::mix(l.route[i], l.route[i + 1], t);
}

float LaneGraph::mainS(int lane, float r) const {
    const Lane& l = lanes_[size_t(lane)];
    if (l.route.size() < 2) return 0;
    bool rising = l.route.front() < l.route.back();
    // route distances rise along the forward lane and fall along the backward one
    auto it = rising ? std::lower_bound(l.route.begin(), l.route.end(), r)
                     : std::lower_bound(l.route.begin(), l.route.end(), r, std::greater<float>());
    size_t i = std::clamp(size_t(it - l.route.begin()), size_t(1), l.route.size() - 1);
    float r0 = l.route[i - 1], r1 = l.route[i];
    float t = r1 != r0 ? std::clamp((r - r0) / (r1 - r0), 0.0f, 1.0f) : 0;
    return glm::mix(l.at[i - 1], l.at[i], t);
}

}  // namespace bw::traffic
