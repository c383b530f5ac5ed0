#pragma once
// A `points` route piece (docs/levels.md "route.path"): the route through a list of map
// points, as the straights and arcs the rest of the level is built along. Each corner is
// rounded as widely as the segments beside it leave room for, up to a widest radius; a corner
// with no room for the road's tightest radius, or one that turns back on itself, is a fault
// naming the point.
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/levels/RouteLine.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace bw::levels {

struct RoutePoint {
    Vec2 xz{0, 0};
    std::optional<float> height;  // the route's height there (as route.height); none: level
};

struct PointsRounding {
    float minRadius = 8;   // the tightest the road allows
    float maxRadius = 30;  // the widest a corner is rounded to
};

// The pieces from a pose (position on the ground, its height, heading in degrees) through
// every point in turn. A first point on the pose itself is skipped; the first segment must
// set off along the heading. Faults read "point 4 ([120, 45]): ..."; faultAt, when given, gets
// the index in points of the point at fault.
Result<std::vector<RoutePiece>> piecesThroughPoints(Vec2 from, float fromHeight, float heading,
                                                    const std::vector<RoutePoint>& points,
                                                    PointsRounding rounding,
                                                    size_t* faultAt = nullptr);

// A level file's points piece ({"points": [[x, z], [x, z, height], ...], "radius": widest})
// laid on from end, the pose the pieces before it end at; minRadius is the road's tightest.
Result<std::vector<RoutePiece>> readPointsPiece(const nlohmann::json& piece, const RoutePose& end,
                                                float minRadius);

// Where the route is after pieces: its end's position on the ground, height and heading.
RoutePose routeEnd(Vec2 origin, float originHeight, float heading,
                   const std::vector<RoutePiece>& pieces);

}  // namespace bw::levels
