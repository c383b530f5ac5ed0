#pragma once
// The lanes a level's cars drive, built from its route and junctions: the main road's two
// lanes (with the route, and against it), each junction arm's lane in and lane out, and the
// turns that join them. Pure data, no objects: the traffic is simulated on it headless.
//
// Everyone drives on the right. A lane is a polyline walked by distance `s` from its start;
// where a car may leave it for another lane is a link at an `s` of its own. A lane out of a
// side street ends at the give-way line; the cars there wait until the stretches of the main
// road it names are clear. Zebra crossings mark the stretch of every lane that runs over them.
#include <vector>

#include "content/levels/LevelFile.h"
#include "platform/core/Math.h"

namespace bw::traffic {

enum class LaneKind { Main, ArmIn, ArmOut, Turn };

struct LaneLink {
    float at = 0;      // on this lane
    int to = -1;       // the lane taken
    float toAt = 0;    // where on it the car goes on
    bool turn = true;  // a choice (a turn off), not simply the road going on
};

// A stretch of another lane that must be clear (no car, and none coming within the gap).
// Between from and near only moving cars count: one parked far back is not coming.
struct Conflict {
    int lane = -1;
    float from = 0, to = 0;
    float near = 0;
};

struct GiveWay {
    float at = -1;  // the car's front stops here; < 0: none
    std::vector<Conflict> clear;
};

struct CrossingSpan {
    int crossing = -1;
    float from = 0, to = 0;  // the lane's s over the stripes
};

struct Lane {
    LaneKind kind = LaneKind::Main;
    int junction = -1;  // arms and turns: the junction's index
    int arm = 0;        // -1 left, +1 right (as the route drives)
    std::vector<Vec3> points;
    std::vector<float> at;        // distance of each point from the start
    std::vector<float> limit;     // m/s a car may take each point at (bends, braked for ahead)
    std::vector<float> route;     // main lanes: the route distance of each point
    std::vector<LaneLink> links;  // sorted by at
    GiveWay giveWay;
    std::vector<CrossingSpan> crossings;
    float length() const { return at.empty() ? 0 : at.back(); }
};

// A zebra crossing: people walk from `a` to `b` (or back) across `width` metres of stripes.
struct Crossing {
    Vec3 a{0}, b{0};
    float width = 3;
    int junction = -1;  // -1: across the main road
    float routeAt = 0;  // where it lies along the route
};

struct LanePose {
    Vec3 position{0};
    Vec3 forward{0, 0, 1};
};

class LaneGraph {
  public:
    // Cars slow to this sideways acceleration in bends (m/s²); and top out at topSpeed.
    static constexpr float kLateralAccel = 2.2f;

    static LaneGraph build(const levels::LevelSpec& spec, float topSpeed = 12);

    const std::vector<Lane>& lanes() const { return lanes_; }
    const std::vector<Crossing>& crossings() const { return crossings_; }
    const Lane& lane(int i) const { return lanes_[size_t(i)]; }
    int mainForward() const { return 0; }   // with the route
    int mainBackward() const { return 1; }  // against it
    float routeLength() const { return routeLength_; }
    const levels::RouteLine& route() const { return route_; }
    float walkSide() const { return walkSide_; }  // the pavements' middle, from the centre line
    float kerb() const { return kerb_; }
    float halfWidth() const { return halfWidth_; }  // the road's, kerb to centre line

    LanePose pose(int lane, float s) const;
    float limitAt(int lane, float s) const;
    // The nearest point of a lane to p (on the ground): its s and the sideways distance.
    float project(int lane, Vec3 p, float& sideways) const;
    // The same, looking only within window metres of s = near (cheap on a long lane).
    float projectNear(int lane, Vec3 p, float near, float window, float& sideways) const;
    // The route distance a main lane's s stands at.
    float routeAt(int lane, float s) const;
    float mainS(int lane, float routeAt) const;

  private:
    int add(Lane lane);
    void finishLane(Lane& lane, float topSpeed);
    void markCrossings();
    std::vector<Lane> lanes_;
    std::vector<Crossing> crossings_;
    float routeLength_ = 0;
    levels::RouteLine route_;
    float walkSide_ = 5;
    float kerb_ = 0.15f;
    float halfWidth_ = 4;
};

}  // namespace bw::traffic
