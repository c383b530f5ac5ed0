/*
 * Measures a path once, when it is set, as the running ground length at each point, and answers
 * the other questions from that table. A marker, kept as a distance and the leg it lies on, moves
 * forward through advance(); the queries take their distances from it, so advance() should run
 * before them as the vehicle moves. Setting a new path puts the marker back at the start.
 */
#include "platform/vehicle/PathFollower.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bw {

namespace {

constexpr float kSearchAhead = 25.0f;  // metres past the marker that advance() may jump

Vec2 flat(const Vec3& v) {
    return Vec2(v.x, v.z);
}

// Radius of the circle through three points; infinite when they are in a line.
float circleRadius(Vec2 a, Vec2 b, Vec2 c) {
    // The radius is the product of the sides over four times the area, and cross is twice the
    // area. Sides 3, 4 and 5 give cross 12 and 60 / 24 = 2.5. Coinciding points also give cross 0
    // and count as straight.
    float ab = glm::length(b - a), bc = glm::length(c - b), ca = glm::length(a - c);
    float cross = std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    if (cross < 1e-6f) return std::numeric_limits<float>::infinity();
    return ab * bc * ca / (2.0f * cross);
}

}  // namespace

void PathFollower::setPath(std::vector<Vec3> points) {
    points_ = std::move(points);
    cumulative_.assign(points_.size(), 0.0f);
    for (size_t i = 1; i < points_.size(); ++i) {
        cumulative_[i] = cumulative_[i - 1] + glm::length(flat(points_[i]) - flat(points_[i - 1]));
    }
    segment_ = 0;
    progress_ = 0;
}

void PathFollower::advance(const Vec3& position) {
    if (points_.size() < 2) return;
    Vec2 p = flat(position);
    float bestDist = std::numeric_limits<float>::infinity();
    float bestAlong = progress_;
    size_t bestSeg = segment_;
    for (size_t s = segment_; s + 1 < points_.size(); ++s) {
        // The limit is tested on where a leg starts, so a leg that begins within it is searched to
        // its end.
        if (cumulative_[s] > progress_ + kSearchAhead) break;
        Vec2 a = flat(points_[s]), b = flat(points_[s + 1]);
        float len = cumulative_[s + 1] - cumulative_[s];
        // Never back: on the marker's own leg the nearest point is sought from the marker on.
        float tMin =
            len > 1e-6f ? std::clamp((progress_ - cumulative_[s]) / len, 0.0f, 1.0f) : 0.0f;
        // On a 10 m leg with the marker at 4 m, a position level with 3 m gives 0.3, raised to
        // tMin 0.4, so the marker stays. A leg of no length counts as its first point.
        float t = len > 1e-6f ? std::clamp(glm::dot(p - a, b - a) / (len * len), tMin, 1.0f) : 0.0f;
        float along = cumulative_[s] + t * len;
        float d = glm::length(p - (a + (b - a) * t));
        // On a tie the earlier leg wins.
        if (d < bestDist) {
            bestDist = d;
            bestAlong = along;
            bestSeg = s;
        }
    }
    progress_ = bestAlong;
    segment_ = bestSeg;
}

Vec3 PathFollower::pointAt(float along) const {
    if (points_.empty()) return Vec3(0);
    if (points_.size() == 1) return points_[0];
    if (along >= length()) {
        // Runs on along the last leg, its slope included. If the last two points coincide on the
        // ground there is no direction, and the end point is returned.
        Vec3 a = points_[points_.size() - 2], b = points_.back();
        Vec3 dir = glm::length(flat(b - a)) > 1e-6f ? (b - a) / glm::length(flat(b - a)) : Vec3(0);
        return b + dir * (along - length());
    }
    // Finds the first point beyond along; the leg starts one before it. With lengths 0, 10, 25 and
    // along 12 that is leg 1, at 2/15 of its way. The max keeps a negative along on leg 0, where t
    // goes negative and the point falls before the start.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), along);
    size_t s = size_t(std::max<ptrdiff_t>(1, it - cumulative_.begin())) - 1;
    float len = cumulative_[s + 1] - cumulative_[s];
    float t = len > 1e-6f ? (along - cumulative_[s]) / len : 0.0f;
    return points_[s] + (points_[s + 1] - points_[s]) * t;
}

Vec3 PathFollower::pointAhead(float distance) const {
    return pointAt(progress_ + distance);
}

float PathFollower::headingChange(float from, float to) const {
    auto heading = [&](float d) {
        // The direction is taken over 3 m of path, so a bend at a single point is not seen as a
        // sudden jump.
        Vec3 dir = pointAhead(d + 1.5f) - pointAhead(d - 1.5f);
        return std::atan2(dir.x, dir.z);
    };
    float change = glm::degrees(heading(to) - heading(from));
    // Takes the short way round: from 170 to -170 degrees is -340, which becomes 20.
    while (change > 180)
        change -= 360;
    while (change < -180)
        change += 360;
    return change;
}

float PathFollower::cornerSpeed(float lateralAccel, float decel, float lookDistance) const {
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 1; i + 1 < points_.size(); ++i) {
        float ahead = cumulative_[i] - progress_;
        if (ahead < -5.0f) continue;  // the corner being driven through still counts
        if (ahead > lookDistance) break;
        float r = circleRadius(flat(points_[i - 1]), flat(points_[i]), flat(points_[i + 1]));
        float vCorner = std::sqrt(lateralAccel * r);
        // Works back from the corner by v² = vCorner² + 2·decel·distance. For radius 20 and
        // lateralAccel 2, vCorner² is 40; 30 m before it at decel 1.5 that allows sqrt(40 + 90),
        // about 11.4 m/s. With no bend in reach the result stays infinite, so callers need a top
        // speed of their own.
        best = std::min(best, std::sqrt(vCorner * vCorner + 2 * decel * std::max(0.0f, ahead)));
    }
    return best;
}

}  // namespace bw
