#include "content/traffic/TrafficSim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bw::traffic {

namespace {

// The car-following model: how hard cars speed up and plan to brake, the time and room they
// keep to what is ahead.
constexpr float kAccel = 1.6f;
constexpr float kComfortBrake = 2.5f;
constexpr float kHardBrake = 8;
constexpr float kHeadway = 1.2f;  // seconds
constexpr float kMinGap = 2.5f;   // metres, standing
constexpr float kLookAhead = 70;
constexpr float kVanishMargin = 30;  // past the spawn window, a car or person goes
constexpr float kHitLinger = 20;     // seconds a car the bus touched stays with its hazards on
constexpr float kWalkerRadius = 0.35f;
// People step out in front of a car that could still stop hard, but in front of the bus only
// where it can pull up as gently as at its stops: its passengers stand.
constexpr float kCarStopDecel = 3.0f, kCarStopRoom = 3;
constexpr float kBusStopDecel = 1.0f, kBusStopRoom = 6;
// Going round a bus standing at a stop: after it has stood this long, with the oncoming lane
// clear for the whole pass, no junction, zebra or bend on the way, and room to pull back in.
constexpr float kBusLetBy = 4;  // seconds of the bus's way a car pulling out keeps clear of
constexpr float kPassAfterStill = 2.5f;  // seconds
constexpr float kPassBehind = 12;        // m: only a car queued just behind it goes round
constexpr float kPassPullIn = 8;         // m past the bus's front before pulling back in
constexpr float kPassSpeed = 7;          // m/s
constexpr float kPassSideRate = 1.3f;    // m/s sideways
constexpr float kPassOncoming = 13;      // m/s an oncoming car is taken to come at
constexpr float kPassBendSpeed = 8;      // m/s: a lane slower than this somewhere is a bend

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}
Vec3 rightOf(Vec3 d) {
    return {d.z, 0, -d.x};
}

// Whether two footprints (centre, forward, half length, half width) overlap, grown by margin.
bool overlaps(Vec3 ca, Vec3 fa, float la, float wa, Vec3 cb, Vec3 fb, float lb, float wb,
              float margin) {
    Vec3 axes[4] = {fa, rightOf(fa), fb, rightOf(fb)};
    Vec3 d = flat(cb - ca);
    for (Vec3 ax : axes) {
        auto reach = [&](Vec3 f, float l, float w) {
            return std::abs(glm::dot(f, ax)) * l + std::abs(glm::dot(rightOf(f), ax)) * w;
        };
        if (std::abs(glm::dot(d, ax)) > reach(fa, la, wa) + reach(fb, lb, wb) + margin)
            return false;
    }
    return true;
}

}  // namespace

const std::vector<Vec4>& carColours() {
    static const std::vector<Vec4> colours = {{0.78f, 0.12f, 0.12f, 1}, {0.12f, 0.30f, 0.70f, 1},
                                              {0.92f, 0.92f, 0.90f, 1}, {0.15f, 0.15f, 0.17f, 1},
                                              {0.55f, 0.57f, 0.60f, 1}, {0.20f, 0.50f, 0.28f, 1},
                                              {0.90f, 0.62f, 0.12f, 1}, {0.45f, 0.20f, 0.50f, 1}};
    return colours;
}

LanePose TrafficSim::carPose(const Car& c) const {
    LanePose p = graph_.pose(c.lane, c.s);
    if (c.shift != 0) p.position -= rightOf(p.forward) * c.shift;
    return p;
}

TrafficSim::TrafficSim(const LaneGraph& graph, const levels::TrafficRule& rule, float density,
                       int maxCars, int maxWalkers)
    : graph_(graph),
      rule_(rule),
      density_(density),
      maxCars_(maxCars),
      maxWalkers_(maxWalkers),
      onLane_(graph.lanes().size()),
      busy_(graph.crossings().size(), 0),
      rng_(rule.seed * 2654435761u + 12345u) {
    if (rule_.kinds.empty()) rule_.kinds = levels::trafficKinds();
    if (graph.lanes().size() >= 2 && graph.routeLength() > 0) {
        float r = graph.routeLength() / 2;
        int fwd = graph.mainForward(), back = graph.mainBackward();
        Vec3 a = graph.pose(fwd, graph.mainS(fwd, r)).position;
        Vec3 b = graph.pose(back, graph.mainS(back, r)).position;
        passShift_ = glm::length(flat(a - b));
    }
}

uint32_t TrafficSim::next() {
    // xorshift32: the same numbers on every machine and library.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return rng_;
}

float TrafficSim::unit() {
    return float(next() >> 8) / float(1u << 24);
}

float TrafficSim::busRoute(const BusState& bus) {
    if (!bus.present) return busR_;
    float side = 0;
    int fwd = graph_.mainForward();
    // Near where it was a step ago; the whole lane when it is not there (a reset, a teleport).
    float s = graph_.projectNear(fwd, bus.position, busS_[0], 30, side);
    if (!busSeen_ || side > 12) s = graph_.project(fwd, bus.position, side);
    busS_[0] = s;
    float back = 0;
    busS_[1] =
        graph_.projectNear(graph_.mainBackward(), bus.position,
                           graph_.mainS(graph_.mainBackward(), graph_.routeAt(fwd, s)), 30, back);
    busSeen_ = true;
    return graph_.routeAt(fwd, s);
}

bool TrafficSim::addCar(int lane, float s, float speed, int kind) {
    for (const Car& o : cars_)
        if (o.lane == lane && std::abs(o.s - s) < 12) return false;
    for (const Occupant& o : onLane_[size_t(lane)])
        if (o.car < 0 && std::abs(o.s - s) < o.half + 8) return false;
    Car c;
    c.id = nextId_++;
    c.kind = kind % int(rule_.kinds.size());
    c.colour = int(next() % carColours().size());
    c.lane = lane;
    c.s = s;
    c.v = speed;
    c.desired = rule_.speed * (0.85f + 0.3f * unit());
    c.rng = next() | 1;
    const std::string& k = rule_.kinds[size_t(c.kind)];
    c.length = k == "van" ? 5.0f : k == "hatchback" ? 3.8f : 4.4f;
    c.width = k == "van" ? 2.0f : 1.8f;
    c.plannedTo = s;
    cars_.push_back(c);
    onLane_[size_t(lane)].push_back({s, c.length / 2, speed, int(cars_.size()) - 1});
    return true;
}

void TrafficSim::addWalkerOnCrossing(int crossing, float across) {
    const Crossing& x = graph_.crossings()[size_t(crossing)];
    Walker w;
    w.id = nextId_++;
    w.look = int(next() % 6);
    w.rng = next() | 1;
    w.r = x.routeAt;
    w.side = -1;
    w.crossing = crossing;
    w.across = across;
    w.lastCrossing = crossing;
    walkers_.push_back(w);
    busy_[size_t(crossing)] = 1;
}

void TrafficSim::gatherOccupants(const BusState& bus) {
    for (auto& l : onLane_)
        l.clear();
    for (size_t i = 0; i < cars_.size(); ++i) {
        const Car& c = cars_[i];
        onLane_[size_t(c.lane)].push_back({c.s, c.length / 2, c.v, int(i)});
        if (c.shift > passShift_ * 0.3f) {
            // Out in the oncoming lane, going round the bus: its cars see it coming.
            int other =
                c.lane == graph_.mainForward() ? graph_.mainBackward() : graph_.mainForward();
            float s = graph_.mainS(other, graph_.routeAt(c.lane, c.s));
            onLane_[size_t(other)].push_back({s, c.length / 2, -c.v, int(i)});
        }
    }
    if (bus.present) {
        // The bus stands on every lane it overlaps, as long as it is along that lane.
        const auto& lanes = graph_.lanes();
        for (size_t l = 0; l < lanes.size(); ++l) {
            const Lane& lane = lanes[l];
            if (lane.kind != LaneKind::Main) {
                Vec3 a = lane.points.front(), b = lane.points.back();
                float reach = lane.length() + bus.length;
                if (glm::length(flat(a - bus.position)) > reach &&
                    glm::length(flat(b - bus.position)) > reach)
                    continue;
            }
            float side = 0;
            float s = lane.kind == LaneKind::Main
                          ? graph_.projectNear(int(l), bus.position, busS_[l], 20, side)
                          : graph_.project(int(l), bus.position, side);
            if (side > bus.width / 2 + 1.3f) continue;
            if ((s <= 0.01f || s >= lane.length() - 0.01f) && side > 1) continue;
            Vec3 f = graph_.pose(int(l), s).forward;
            float along = std::abs(glm::dot(f, bus.forward));
            float half = along * bus.length / 2 + (1 - along) * bus.width / 2;
            // Facing the lane's cars (swung wide into their lane in a bend): they keep well
            // back, so that it has room to steer back to its own side.
            if (glm::dot(f, bus.forward) < -0.3f) half += 6;
            onLane_[l].push_back({s, half, bus.speed * glm::dot(f, bus.forward), -1});
        }
    }
    for (auto& l : onLane_)
        std::sort(l.begin(), l.end(), [](const Occupant& a, const Occupant& b) {
            return a.s != b.s ? a.s < b.s : a.car < b.car;
        });
}

// A car on the watched lane that leaves it at this junction, before the stretch's end: two
// cars turning across each other's lane from opposite sides pass in front of each other,
// and waiting for each other they would wait for ever.
bool TrafficSim::turnsOffBefore(const Occupant& o, const Conflict& k) const {
    if (o.car < 0) return false;
    const Car& c = cars_[size_t(o.car)];
    if (c.plan < 0 || c.lane != k.lane) return false;
    const LaneLink& l = graph_.lane(c.lane).links[size_t(c.plan)];
    return l.turn && l.at >= k.from && l.at <= k.to;
}

bool TrafficSim::giveWayClear(const GiveWay& g, int self) const {
    for (const Conflict& k : g.clear) {
        for (const Occupant& o : onLane_[size_t(k.lane)]) {
            if (o.car == self) continue;
            // The bus is let by from further off: it is long, and its passengers stand, so it
            // slows for a car pulling out only as gently as for a stop.
            float from = o.car < 0 ? k.from - kBusLetBy * std::max(0.0f, o.v) : k.from;
            if (o.s + o.half < from || o.s - o.half > k.to) continue;
            if (o.s + o.half < k.near && std::abs(o.v) < 0.5f) continue;
            if (turnsOffBefore(o, k)) continue;
            return false;
        }
    }
    return true;
}

void TrafficSim::planLinks(Car& c) {
    const Lane& lane = graph_.lane(c.lane);
    if (c.plan >= 0) return;
    bool mustTurn = lane.kind == LaneKind::ArmIn;
    std::vector<int> choices;
    for (size_t i = 0; i < lane.links.size(); ++i) {
        const LaneLink& l = lane.links[i];
        if (l.at <= c.plannedTo || l.at - c.s > kLookAhead) continue;
        if (mustTurn) {
            choices.push_back(int(i));
            continue;
        }
        c.plannedTo = l.at;
        if (!l.turn || unit() < rule_.turns) {
            c.plan = int(i);
            return;
        }
    }
    if (mustTurn && !choices.empty()) {
        c.plan = choices[next() % choices.size()];
        c.plannedTo = lane.length();
    }
}

const TrafficSim::Occupant* TrafficSim::busOn(int lane) const {
    for (const Occupant& o : onLane_[size_t(lane)])
        if (o.car < 0) return &o;
    return nullptr;
}

bool TrafficSim::mayPass(const Car& c, const Occupant& bus) const {
    const Lane& lane = graph_.lane(c.lane);
    const float front = c.s + c.length / 2;
    if (busStill_ < kPassAfterStill || bus.s < c.s) return false;
    if (bus.s - bus.half - front > kPassBehind) return false;
    const float from = c.s - c.length, to = bus.s + bus.half + kPassPullIn + c.length;
    if (to > lane.length()) return false;
    // Nobody between the car and the bus, and room past it to pull back in.
    for (const Occupant& o : onLane_[size_t(c.lane)]) {
        if (o.car < 0 || o.car == int(&c - cars_.data())) continue;
        if (o.s + o.half > c.s && o.s - o.half < to + 4) return false;
    }
    for (const LaneLink& l : lane.links)
        if (l.turn && l.at > from && l.at < to) return false;
    for (const CrossingSpan& x : lane.crossings)
        if (x.to > from && x.from < to + 4) return false;
    for (float s = from; s < to; s += 4)
        if (graph_.limitAt(c.lane, std::max(0.0f, s)) < kPassBendSpeed) return false;
    // The oncoming lane clear over the pass, and of anyone who could reach it meanwhile.
    int other = c.lane == graph_.mainForward() ? graph_.mainBackward() : graph_.mainForward();
    float a = graph_.mainS(other, graph_.routeAt(c.lane, to));
    float b = graph_.mainS(other, graph_.routeAt(c.lane, from));
    float seconds = (to - from) / kPassSpeed + passShift_ / kPassSideRate * 2;
    float lo = std::min(a, b) - kPassOncoming * seconds, hi = std::max(a, b) + 4;
    for (const Occupant& o : onLane_[size_t(other)])
        if (o.s + o.half > lo && o.s - o.half < hi) return false;
    return true;
}

void TrafficSim::steerPast(Car& c, float dt) {
    const Lane& lane = graph_.lane(c.lane);
    const Occupant* bus = lane.kind == LaneKind::Main ? busOn(c.lane) : nullptr;
    if (!c.passing) {
        c.passing = bus && mayPass(c, *bus);
    } else if (!bus) {
        c.passing = false;
    } else {
        // Back in once well past it; or, the bus moving off before the car is beside it, back
        // in behind. Beside it, it keeps out whatever the bus does.
        bool past = c.s - c.length / 2 > bus->s + bus->half + kPassPullIn * 0.5f;
        bool behind = c.s + c.length / 2 < bus->s - bus->half - 0.5f;
        if (past || (behind && std::abs(bus->v) > 1)) c.passing = false;
    }
    float target = c.passing ? passShift_ : 0;
    float step = kPassSideRate * dt;
    c.shift = std::clamp(target, c.shift - step, c.shift + step);
}

// The room ahead of car c before it must stand (to the back of what is ahead, a stop line or
// a busy crossing), along the lanes it will take; leaderSpeed is what that obstacle moves at.
float TrafficSim::stopAhead(const Car& c, float& leaderSpeed) const {
    float best = 1e9f;
    leaderSpeed = c.desired;
    const float front = c.length / 2;
    int lane = c.lane;
    float from = c.s;
    float offset = -c.s;  // path distance = offset + s on the current segment
    int plan = c.plan;
    int self = int(&c - cars_.data());
    for (int seg = 0; seg < 4 && offset + from < kLookAhead; ++seg) {
        const Lane& l = graph_.lane(lane);
        float to = l.length();
        const LaneLink* link = nullptr;
        if (plan >= 0) {
            link = &l.links[size_t(plan)];
        } else if (!l.links.empty() && !l.links.back().turn) {
            link = &l.links.back();  // the road goes on
        }
        if (link) to = link->at;
        for (const Occupant& o : onLane_[size_t(lane)]) {
            if (o.car == self) continue;
            if (o.car < 0 && c.passing && c.shift > passShift_ * 0.6f) continue;  // round it
            if (seg == 0 && o.s <= c.s) continue;
            if (o.s < from - 0.01f || o.s > to + o.half) continue;
            float gap = offset + o.s - o.half - front;
            if (seg == 0 && gap < -o.half) continue;
            // Coming the other way (the bus swinging wide in a bend): stand off by two
            // seconds of its speed, so that it has room to get back to its own side.
            if (o.v < -0.5f) gap += 2 * o.v;
            if (gap < best) {
                best = gap;
                leaderSpeed = std::max(0.0f, o.v);
            }
            break;  // sorted: the first one ahead is the nearest
        }
        auto stopLine = [&](float at) {
            float gap = offset + at - front + kMinGap - 0.5f;
            if (offset + at - front < -0.5f) return;  // already over it
            if (gap < best) {
                best = gap;
                leaderSpeed = 0;
            }
        };
        if (l.giveWay.at >= 0 && l.giveWay.at >= from - 0.01f && !giveWayClear(l.giveWay, self))
            stopLine(l.giveWay.at);
        for (const CrossingSpan& x : l.crossings) {
            if (x.to < from || x.from > to) continue;
            if (busy_[size_t(x.crossing)]) stopLine(x.from);
        }
        if (best < offset + to) break;
        if (!link) break;
        offset += link->at;
        offset -= link->toAt;
        lane = link->to;
        from = link->toAt;
        plan = -1;
    }
    return best;
}

void TrafficSim::enterNext(Car& c) {
    for (int guard = 0; guard < 4; ++guard) {
        const Lane& l = graph_.lane(c.lane);
        const LaneLink* link = nullptr;
        if (c.plan >= 0) {
            link = &l.links[size_t(c.plan)];
        } else if (!l.links.empty() && !l.links.back().turn && c.s >= l.links.back().at) {
            link = &l.links.back();
        }
        if (!link || c.s < link->at) return;
        c.s = link->toAt + (c.s - link->at);
        c.lane = link->to;
        c.plan = -1;
        c.plannedTo = c.s;
    }
}

void TrafficSim::moveCar(Car& c, float dt) {
    if (c.hit) {
        c.v = 0;
        c.hitFor += dt;
        return;
    }
    planLinks(c);
    steerPast(c, dt);
    float leader = 0;
    float gap = stopAhead(c, leader);
    // The speed wanted here: the car's own, the bends ahead, the turn it is about to take.
    float v0 = std::min(c.desired, graph_.limitAt(c.lane, c.s));
    if (c.shift > 0) v0 = std::min(v0, kPassSpeed);
    const Lane& lane = graph_.lane(c.lane);
    if (c.plan >= 0) {
        const LaneLink& l = lane.links[size_t(c.plan)];
        float turnSpeed = graph_.limitAt(l.to, l.toAt);
        v0 = std::min(
            v0, std::sqrt(turnSpeed * turnSpeed + 2 * kComfortBrake * std::max(0.0f, l.at - c.s)));
    }
    v0 = std::max(v0, std::min(1.0f, c.desired));
    if (v0 <= 0) {
        c.v = 0;
        return;
    }
    float v = c.v;
    float dv = v - leader;
    float want =
        kMinGap + std::max(0.0f, v * kHeadway + v * dv / (2 * std::sqrt(kAccel * kComfortBrake)));
    float accel = kAccel * (1 - std::pow(v / v0, 4.0f));
    if (gap < 1e8f) accel -= kAccel * (want / std::max(gap, 0.1f)) * (want / std::max(gap, 0.1f));
    accel = std::clamp(accel, -kHardBrake, kAccel);
    v = std::max(0.0f, v + accel * dt);
    if (gap <= 0.05f) v = 0;
    c.waiting = v < 0.1f && leader == 0 && gap < kMinGap + 1;
    c.v = v;
    c.s += v * dt;
    enterNext(c);
}

Vec3 TrafficSim::walkerPosition(const Walker& w, Vec3* facing) const {
    const levels::RouteLine& route = graph_.route();
    if (w.crossing >= 0 && graph_.crossings()[size_t(w.crossing)].junction < 0) {
        const Crossing& x = graph_.crossings()[size_t(w.crossing)];
        if (facing) *facing = glm::normalize(flat(x.b - x.a)) * float(w.side < 0 ? 1 : -1);
        return glm::mix(x.a, x.b, w.across);
    }
    levels::RoutePose p = route.at(w.r);
    if (facing) *facing = p.forward() * float(w.dir);
    float up = w.crossing >= 0 ? 0 : graph_.kerb();
    return p.offset(float(w.side) * (graph_.walkSide() + w.offset), up);
}

bool TrafficSim::safeToStep(int crossing, const BusState& bus) const {
    const auto& lanes = graph_.lanes();
    for (size_t l = 0; l < lanes.size(); ++l) {
        for (const CrossingSpan& x : lanes[l].crossings) {
            if (x.crossing != crossing) continue;
            for (const Occupant& o : onLane_[l]) {
                if (o.car < 0) continue;
                if (o.s + o.half > x.from && o.s - o.half < x.to) return false;
                float dist = x.from - (o.s + o.half);
                if (dist > 0 && dist < o.v * o.v / (2 * kCarStopDecel) + kCarStopRoom) return false;
            }
        }
    }
    if (bus.present) {
        const Crossing& x = graph_.crossings()[size_t(crossing)];
        Vec3 axis = flat(x.b - x.a);
        float len = glm::length(axis);
        axis /= len;
        Vec3 n = rightOf(axis), centre = (x.a + x.b) * 0.5f;
        Vec3 d = flat(bus.position - centre);
        if (std::abs(glm::dot(d, axis)) < len / 2 + 3) {
            float dn = glm::dot(d, n);
            float reach = std::abs(dn) - x.width / 2 - bus.length / 2;
            float vn = bus.speed * glm::dot(bus.forward, n);
            if (reach < 0.5f) return false;
            if (vn * dn < 0 && reach < vn * vn / (2 * kBusStopDecel) + kBusStopRoom) return false;
        }
    }
    return true;
}

void TrafficSim::moveWalker(Walker& w, float dt, const BusState& bus) {
    if (w.hit) {
        w.hitFor += dt;
        return;
    }
    const auto& crossings = graph_.crossings();
    if (w.crossing >= 0 && crossings[size_t(w.crossing)].junction < 0) {
        const Crossing& x = crossings[size_t(w.crossing)];
        float len = glm::length(flat(x.b - x.a));
        w.across += float(w.side < 0 ? 1 : -1) * w.speed * dt / len;
        if (w.across <= 0 || w.across >= 1) {
            w.side = -w.side;
            w.crossing = -1;
        }
        return;
    }
    if (bus.present) {
        // A bus over the kerb (its front swinging out in a tight bend): step back from it
        // toward the pavement's far edge, and wait there.
        Vec3 p = walkerPosition(w);
        if (glm::length(flat(p - bus.position)) < bus.length &&
            overlaps(bus.position, bus.forward, bus.length / 2, bus.width / 2, p, {0, 0, 1},
                     kWalkerRadius, kWalkerRadius, 1.2f)) {
            float edge = graph_.walkSide() - graph_.halfWidth() - 0.3f;
            w.offset = std::min(edge, w.offset + 2.5f * dt);
            return;
        }
    }
    float step = float(w.dir) * w.speed * dt;
    float ahead = w.r + step;
    const float mouth = graph_.halfWidth() + 1;  // the arm's zebra, and a step before it
    for (size_t c = 0; c < crossings.size(); ++c) {
        const Crossing& x = crossings[c];
        if (x.junction < 0) {
            // A zebra over the main road: some cross it, the rest walk on.
            bool reached = (w.r - x.routeAt) * (ahead - x.routeAt) <= 0;
            if (!reached || w.lastCrossing == int(c)) continue;
            uint32_t roll = (uint32_t(w.id) * 2654435761u) ^ (uint32_t(c + 1) * 40503u);
            if ((roll >> 7) % 100 < 55) {
                if (!safeToStep(int(c), bus)) return;  // waits at the kerb
                w.crossing = int(c);
                w.across = w.side < 0 ? 0 : 1;
                busy_[c] = 1;
            }
            w.lastCrossing = int(c);
            return;
        }
        // The zebra over a side street's mouth lies on the pavement's way.
        Vec3 toArm = flat(((x.a + x.b) * 0.5f) - graph_.route().at(x.routeAt).position);
        int armSide = glm::dot(toArm, graph_.route().at(x.routeAt).right()) > 0 ? 1 : -1;
        if (armSide != w.side) continue;
        float half = mouth - 1;
        bool inNow = std::abs(w.r - x.routeAt) < half, inNext = std::abs(ahead - x.routeAt) < half;
        if (inNext && !inNow && !safeToStep(int(c), bus)) return;
        if (inNext) busy_[c] = 1;
    }
    w.r = ahead;
    w.crossing = -1;
    for (size_t c = 0; c < crossings.size(); ++c) {
        const Crossing& x = crossings[c];
        if (x.junction >= 0 && busy_[c] && std::abs(w.r - x.routeAt) < mouth - 1) {
            Vec3 toArm = flat(((x.a + x.b) * 0.5f) - graph_.route().at(x.routeAt).position);
            if ((glm::dot(toArm, graph_.route().at(x.routeAt).right()) > 0 ? 1 : -1) == w.side)
                w.crossing = int(c);
        }
    }
}

void TrafficSim::spawn(const BusState& bus) {
    const float window = rule_.spawn;
    const float len = graph_.routeLength();
    float lo = std::max(0.0f, busR_ - window), hi = std::min(len, busR_ + window);
    float km = (hi - lo) / 1000;
    int wantCars = std::min(maxCars_, int(std::lround(rule_.cars * density_ * km)));
    int wantWalkers = std::min(maxWalkers_, int(std::lround(rule_.pedestrians * density_ * km)));
    int fwd = graph_.mainForward(), back = graph_.mainBackward();
    if (!populated_) {
        // The first look at the street: everyone already somewhere, clear of the bus.
        populated_ = true;
        for (int tries = 0; int(cars_.size()) < wantCars && tries < wantCars * 8; ++tries) {
            float r = lo + unit() * (hi - lo);
            if (std::abs(r - busR_) < 30) continue;
            int lane = unit() < 0.5f ? fwd : back;
            addCar(lane, graph_.mainS(lane, r), rule_.speed * 0.8f, int(next() % 64));
        }
        for (int i = 0; i < wantWalkers; ++i) {
            Walker w;
            w.id = nextId_++;
            w.look = int(next() % 6);
            w.side = unit() < 0.5f ? -1 : 1;
            w.dir = unit() < 0.5f ? -1 : 1;
            w.r = lo + unit() * (hi - lo);
            w.speed = 1.1f + 0.5f * unit();
            w.offset = (unit() - 0.5f) * 1.0f;
            w.rng = next() | 1;
            walkers_.push_back(w);
        }
        return;
    }
    if (int(cars_.size()) < wantCars && (next() % 20) == 0) {
        // At the window's edges, out of sight: mostly toward the bus.
        float pick = unit();
        int lane = pick < 0.55f ? back : fwd;
        bool ahead = lane == back ? pick < 0.45f : pick > 0.85f;
        float r = ahead ? busR_ + window : busR_ - window;
        bool onRoute = r >= 0 && r <= len;
        float sideways = 0;
        if (!onRoute) {
            // Before the route's start or past its end: a side street's far end, if any is far
            // enough away not to be watched.
            std::vector<int> ends;
            for (size_t l = 0; l < graph_.lanes().size(); ++l) {
                const Lane& arm = graph_.lanes()[l];
                if (arm.kind == LaneKind::ArmIn &&
                    glm::length(flat(arm.points.front() - bus.position)) > 70)
                    ends.push_back(int(l));
            }
            if (!ends.empty()) addCar(ends[next() % ends.size()], 1, 6, int(next() % 64));
        } else {
            addCar(lane, graph_.mainS(lane, r), rule_.speed * 0.9f, int(next() % 64));
        }
        (void)sideways;
    }
    if (int(walkers_.size()) < wantWalkers && (next() % 30) == 0) {
        bool ahead = unit() < 0.5f;
        float r = ahead ? busR_ + window * 0.7f : busR_ - window * 0.7f;
        if (r >= 0 && r <= len) {
            Walker w;
            w.id = nextId_++;
            w.look = int(next() % 6);
            w.side = unit() < 0.5f ? -1 : 1;
            w.dir = ahead ? -1 : 1;
            w.r = r;
            w.speed = 1.1f + 0.5f * unit();
            w.offset = (unit() - 0.5f) * 1.0f;
            w.rng = next() | 1;
            walkers_.push_back(w);
        }
    }
}

void TrafficSim::vanish(const BusState& bus) {
    const float far = rule_.spawn + kVanishMargin;
    std::erase_if(cars_, [&](const Car& c) {
        const Lane& l = graph_.lane(c.lane);
        if (c.hit) return c.hitFor > kHitLinger;
        bool atEnd = c.s >= l.length() - 0.01f && (l.links.empty() || l.links.back().turn);
        if (atEnd) return true;
        if (l.kind == LaneKind::Main) return std::abs(graph_.routeAt(c.lane, c.s) - busR_) > far;
        return bus.present && glm::length(flat(carPose(c).position - bus.position)) > far;
    });
    std::erase_if(walkers_, [&](const Walker& w) {
        if (w.hit) return w.hitFor > kHitLinger;
        return w.crossing < 0 &&
               (std::abs(w.r - busR_) > far || w.r < 0 || w.r > graph_.routeLength());
    });
}

void TrafficSim::touch(const BusState& bus) {
    if (!bus.present) return;
    for (Car& c : cars_) {
        if (c.hit) continue;
        LanePose p = carPose(c);
        if (glm::length(flat(p.position - bus.position)) > bus.length) continue;
        if (overlaps(bus.position, bus.forward, bus.length / 2, bus.width / 2, p.position,
                     p.forward, c.length / 2, c.width / 2, 0.15f)) {
            c.hit = true;
            c.v = 0;
            ++hits_.cars;
        }
    }
    for (Walker& w : walkers_) {
        if (w.hit) continue;
        Vec3 p = walkerPosition(w);
        if (glm::length(flat(p - bus.position)) > bus.length) continue;
        if (overlaps(bus.position, bus.forward, bus.length / 2, bus.width / 2, p, {0, 0, 1},
                     kWalkerRadius, kWalkerRadius, 0.05f)) {
            w.hit = true;
            ++hits_.pedestrians;
        }
    }
}

void TrafficSim::step(const BusState& bus, float dt) {
    busR_ = busRoute(bus);
    busStill_ = bus.present && bus.doorsOpen && std::abs(bus.speed) < 0.3f ? busStill_ + dt : 0;
    gatherOccupants(bus);
    if (spawning_) spawn(bus);
    gatherOccupants(bus);
    std::fill(busy_.begin(), busy_.end(), 0);
    for (const Walker& w : walkers_)
        if (w.crossing >= 0 && !w.hit) busy_[size_t(w.crossing)] = 1;
    for (Walker& w : walkers_)
        moveWalker(w, dt, bus);
    for (size_t i = 0; i < cars_.size(); ++i) {
        Car& c = cars_[i];
        int before = c.lane;
        moveCar(c, dt);
        if (c.lane != before) {
            // Seen at once by whoever checks that lane later in this step (a second car at
            // the same give-way line).
            onLane_[size_t(c.lane)].push_back({c.s, c.length / 2, c.v, int(i)});
            std::sort(onLane_[size_t(c.lane)].begin(), onLane_[size_t(c.lane)].end(),
                      [](const Occupant& a, const Occupant& b) { return a.s < b.s; });
        }
    }
    touch(bus);
    if (spawning_) vanish(bus);
}

float TrafficSim::clearAhead(const BusState& bus, const std::vector<Vec3>& path) const {
    float best = 1e9f;
    if (path.size() < 2) return best;
    std::vector<float> at(path.size(), 0);
    for (size_t i = 1; i < path.size(); ++i)
        at[i] = at[i - 1] + glm::length(flat(path[i] - path[i - 1]));
    const float nose = bus.length / 2;
    auto along = [&](Vec3 p, float reach, float& where) {
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            Vec3 a = flat(path[i]), d = flat(path[i + 1]) - a;
            float len2 = glm::dot(d, d);
            if (len2 <= 0) continue;
            float t = std::clamp(glm::dot(flat(p) - a, d) / len2, 0.0f, 1.0f);
            if (glm::length(flat(p) - (a + d * t)) < reach) {
                where = at[i] + t * (at[i + 1] - at[i]);
                return true;
            }
        }
        return false;
    };
    for (const Car& c : cars_) {
        LanePose p = carPose(c);
        if (glm::length(flat(p.position - bus.position)) > at.back() + nose) continue;
        float where = 0;
        if (!along(p.position, c.width / 2 + bus.width / 2 + 0.3f, where)) continue;
        if (where < nose - 1) continue;  // beside or behind the bus
        // A car moving away leaves the room it would take to stop at its planned braking.
        float away = std::max(0.0f, c.v * glm::dot(p.forward, bus.forward));
        float room = where - nose - c.length / 2 - kMinGap;
        best = std::min(best, room + away * away / (2 * kHardBrake));
    }
    const auto& crossings = graph_.crossings();
    for (size_t k = 0; k < crossings.size(); ++k) {
        if (!busy_[k]) continue;
        const Crossing& x = crossings[k];
        Vec3 axis = flat(x.b - x.a);
        float len = glm::length(axis);
        axis /= len;
        Vec3 n = rightOf(axis), centre = (x.a + x.b) * 0.5f;
        const float band = x.width / 2 + 1.5f;
        for (size_t i = 0; i < path.size(); ++i) {
            Vec3 d = flat(path[i] - centre);
            float dn = std::abs(glm::dot(d, n));
            if (dn < band && std::abs(glm::dot(d, axis)) < len / 2) {
                // Where the path enters the band, between this point and the one before: the
                // points lie 2 m apart, too coarse for where a creeping bus should stand.
                float where = at[i];
                if (i > 0) {
                    float before = std::abs(glm::dot(flat(path[i - 1] - centre), n));
                    float t = before > dn ? std::clamp((before - band) / (before - dn), 0.0f, 1.0f)
                                          : 0.0f;
                    where = at[i - 1] + t * (at[i] - at[i - 1]);
                }
                if (where > nose - 2) best = std::min(best, where - nose - 0.5f);
                break;
            }
        }
    }
    return best;
}

uint64_t TrafficSim::fingerprint() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    for (const Car& c : cars_) {
        mix(&c.id, sizeof c.id);
        mix(&c.lane, sizeof c.lane);
        mix(&c.s, sizeof c.s);
        mix(&c.v, sizeof c.v);
    }
    for (const Walker& w : walkers_) {
        mix(&w.id, sizeof w.id);
        mix(&w.r, sizeof w.r);
        mix(&w.across, sizeof w.across);
    }
    return h;
}

}  // namespace bw::traffic
