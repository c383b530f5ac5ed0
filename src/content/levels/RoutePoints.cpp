/*
 * Turns a list of map points into the straights and arcs a RouteLine is built from.
 * readPointsPiece checks and converts a level file's entry, then piecesThroughPoints drops
 * repeated points, measures the segments between the rest, gives each corner a radius that fits
 * and emits the pieces in travel order. Heights are worked out along the straight-sided polyline
 * and handed to the pieces as rise. Bad input comes back as an Error with a text, and no pieces
 * with it.
 */
#include "content/levels/RoutePoints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace bw::levels {

namespace {

constexpr float kSamePoint = 0.05f;    // metres: a point repeated
constexpr float kHeadingSlack = 1.0f;  // degrees the first segment may differ from the route
constexpr float kTurnsBack = 170.0f;   // degrees: a corner sharper than this turns back
constexpr float kSteepest = 0.12f;     // climb per metre between two points

// x comes first in atan2 so that 0 is +z and 90 is +x, as for the route's headings: (1, 0) gives
// 90.
float headingOf(Vec2 d) {
    return glm::degrees(std::atan2(d.x, d.y));
}

// Brings an angle into (-180, 180], so a difference of headings takes the short way: 350 - 10 =
// 340 becomes -20, a left turn.
float wrap(float degrees) {
    while (degrees > 180)
        degrees -= 360;
    while (degrees <= -180)
        degrees += 360;
    return degrees;
}

std::string pointText(size_t i, Vec2 p) {
    char text[96];
    std::snprintf(text, sizeof text, "point %zu ([%.1f, %.1f])", i, double(p.x), double(p.y));
    return text;
}

}  // namespace

RoutePose routeEnd(Vec2 origin, float originHeight, float heading,
                   const std::vector<RoutePiece>& pieces) {
    RouteLine line(origin, originHeight, heading, pieces);
    return line.at(line.length());
}

Result<std::vector<RoutePiece>> piecesThroughPoints(Vec2 from, float fromHeight, float heading,
                                                    const std::vector<RoutePoint>& points,
                                                    PointsRounding rounding, size_t* faultAt) {
    auto fault = [&](size_t point, std::string text) {
        if (faultAt) *faultAt = point;
        return Error{std::move(text)};
    };
    // The polyline: the pose, then every point that moves on from the one before.
    std::vector<Vec2> at{from};
    std::vector<float> height{fromHeight};
    std::vector<size_t> index{0};  // each vertex's place in points (the pose: 0 as well)
    for (size_t i = 0; i < points.size(); ++i) {
        float h = points[i].height.value_or(height.back());
        // A repeated point adds no vertex. The vertices kept are thus at least kSamePoint apart,
        // which gives every segment a length above zero and a direction.
        if (glm::length(points[i].xz - at.back()) < kSamePoint) {
            height.back() = h;
            continue;
        }
        at.push_back(points[i].xz);
        height.push_back(h);
        index.push_back(i);
    }
    const size_t n = at.size();
    if (n < 2) return Error{"a points piece lists at least one point past where the route is"};

    std::vector<float> length(n - 1), dir(n - 1);
    for (size_t j = 0; j + 1 < n; ++j) {
        length[j] = glm::length(at[j + 1] - at[j]);
        dir[j] = headingOf(at[j + 1] - at[j]);
        if (std::abs(height[j + 1] - height[j]) > length[j] * kSteepest)
            return fault(index[j + 1], pointText(index[j + 1], at[j + 1]) +
                                           ": climbs more than 12 in 100 from the point before");
    }
    if (float off = wrap(dir[0] - heading); std::abs(off) > kHeadingSlack) {
        char text[160];
        std::snprintf(text, sizeof text,
                      ": lies %.0f degrees off the route's heading there (%.0f); the first "
                      "segment sets off along it",
                      double(off), double(heading));
        return fault(index[1], pointText(index[1], at[1]) + text);
    }

    // Corner k sits at vertex k (1 .. n-2): its turn and the tangent length it would like.
    std::vector<float> turn(n, 0), want(n, 0), tangent(n, 0), radius(n, 0);
    // The two end vertices keep turn, want and tangent at 0: the route starts on the pose and ends
    // on the last point, and an end segment leaves its whole length to its one corner.
    for (size_t k = 1; k + 1 < n; ++k) {
        turn[k] = wrap(dir[k] - dir[k - 1]);
        if (std::abs(turn[k]) > kTurnsBack) {
            char text[96];
            std::snprintf(text, sizeof text, ": turns back on itself (%.0f degrees)",
                          double(turn[k]));
            return fault(index[k], pointText(index[k], at[k]) + text);
        }
        // An arc of radius r through a corner of angle a takes r * tan(a / 2) of the segment on
        // either side: 90 degrees at 30 m takes 30 m of both.
        want[k] = rounding.maxRadius * std::tan(glm::radians(std::abs(turn[k])) / 2);
    }
    // Each segment is shared by the corners at its two ends, in proportion to what they want.
    auto share = [&](size_t seg, size_t corner) {
        // Two corners wanting 30 m each on a segment of 40 m ask for 60, so each gets 40 * 30 / 60
        // = 20 m. The shares don't add up to more than the segment, so neighbouring arcs can't
        // overlap.
        float a = want[seg], b = want[seg + 1];
        float sum = a + b;
        if (sum <= length[seg]) return want[corner];
        return sum > 0 ? length[seg] * want[corner] / sum : 0.0f;
    };
    for (size_t k = 1; k + 1 < n; ++k) {
        if (turn[k] == 0) continue;
        float room = std::min(share(k - 1, k), share(k, k));
        float halfTurn = glm::radians(std::abs(turn[k])) / 2;
        // An arc touches both segments at the same distance from the vertex, so the tighter side
        // decides: 20 m of room at 90 degrees gives a radius of 20 m.
        radius[k] = std::min(rounding.maxRadius, room / std::tan(halfTurn));
        if (radius[k] < rounding.minRadius) {
            char text[200];
            std::snprintf(text, sizeof text,
                          ": a corner of %.0f degrees with room for a radius of %.1f m; the "
                          "road needs %.1f m (move the points around it further apart)",
                          double(turn[k]), double(radius[k]), double(rounding.minRadius));
            return fault(index[k], pointText(index[k], at[k]) + text);
        }
        tangent[k] = radius[k] * std::tan(halfTurn);
    }

    // Heights along the polyline, by distance.
    std::vector<float> along(n, 0);
    for (size_t j = 0; j + 1 < n; ++j)
        along[j + 1] = along[j] + length[j];
    // Linear between vertices. A distance exactly on a vertex falls into the segment after it; one
    // at or past the end gets the last height.
    auto heightAt = [&](float s) {
        auto it = std::upper_bound(along.begin(), along.end(), s);
        if (it == along.begin()) return height.front();
        if (it == along.end()) return height.back();
        size_t j = size_t(it - along.begin()) - 1;
        float t = (s - along[j]) / std::max(1e-6f, along[j + 1] - along[j]);
        return height[j] + (height[j + 1] - height[j]) * t;
    };

    std::vector<RoutePiece> pieces;
    for (size_t j = 0; j + 1 < n; ++j) {
        float s0 = along[j] + tangent[j], s1 = along[j + 1] - tangent[j + 1];
        // When the tangents at its two ends use up the whole segment, the arcs meet directly and
        // no straight is added.
        if (s1 - s0 > 0.001f) {
            RoutePiece p;
            p.straight = s1 - s0;
            p.rise = heightAt(s1) - heightAt(s0);
            pieces.push_back(p);
        }
        size_t k = j + 1;
        if (k + 1 < n && turn[k] != 0) {
            RoutePiece p;
            p.turn = turn[k];
            p.radius = radius[k];
            // Measured over the polyline, not the shorter arc, so that the rises join up: this
            // piece starts at the height where the straight before it ended.
            p.rise = heightAt(along[k] + tangent[k]) - heightAt(along[k] - tangent[k]);
            pieces.push_back(p);
        }
    }
    return pieces;
}

Result<std::vector<RoutePiece>> readPointsPiece(const nlohmann::json& piece, const RoutePose& end,
                                                float minRadius) {
    using nlohmann::json;
    auto inRange = [](const json& v) { return v.is_number() && std::abs(v.get<double>()) <= 1e6; };
    for (const char* k : {"straight", "turn", "rise"})
        if (piece.contains(k)) return Error{std::string("a points piece has no \"") + k + "\""};
    PointsRounding rounding{minRadius, 30};
    if (auto it = piece.find("radius"); it != piece.end()) {
        if (!inRange(*it) || it->get<float>() <= 0)
            return Error{"\"radius\" should be a number of metres above 0"};
        // A widest radius below the road's tightest is raised to it, or every corner would be a
        // fault.
        rounding.maxRadius = std::max(minRadius, it->get<float>());
    }
    auto list = piece.find("points");
    if (list == piece.end() || !list->is_array())
        return Error{"\"points\" should be a list of [x, z] or [x, z, height]"};
    std::vector<RoutePoint> points;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        if (!e.is_array() || (e.size() != 2 && e.size() != 3) ||
            !std::all_of(e.begin(), e.end(), inRange))
            return Error{"points[" + std::to_string(i) +
                         "] should be [x, z] or [x, z, height], each within -1000000 to 1000000"};
        RoutePoint pt;
        pt.xz = {e[0].get<float>(), e[1].get<float>()};
        if (e.size() == 3) pt.height = e[2].get<float>();
        points.push_back(pt);
    }
    return piecesThroughPoints({end.position.x, end.position.z}, end.position.y, end.heading,
                               points, rounding);
}

}  // namespace bw::levels
