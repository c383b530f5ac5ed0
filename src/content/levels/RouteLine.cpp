/*
 * Turns a list of straights and arcs into closely spaced poses, each stored with its distance from
 * the start, and answers every later question from those samples. A pose at a distance is found by
 * binary search and blended from its two neighbours. The distance of a point to the line comes
 * from a grid of the same samples, sorted by cell once at construction, so nothing may change the
 * samples afterwards.
 */
#include "content/levels/RouteLine.h"

#include <algorithm>
#include <cmath>

namespace bw::levels {

namespace {

constexpr float kStep = 2.0f;  // metres between samples

// The slope is zero at both ends, so climbs join level road without a kink: t 0.25 gives 0.156, t
// 0.5 gives 0.5.
float ease(float t) {
    return t * t * (3 - 2 * t);
}

bool cellLess(const std::pair<int, int>& a, const std::pair<int, int>& b) {
    return a < b;
}

}  // namespace

// A nonzero turn wins over straight: 90 degrees at radius 20 is 31.4 m.
float RoutePiece::length() const {
    if (turn != 0) return radius * std::abs(glm::radians(turn));
    return straight;
}

Vec3 RoutePose::forward() const {
    float h = glm::radians(heading);
    return {std::sin(h), 0, std::cos(h)};
}

// This is forward turned by a further 90 degrees; it stays level on a climb.
Vec3 RoutePose::right() const {
    float h = glm::radians(heading);
    return {std::cos(h), 0, -std::sin(h)};
}

Vec3 RoutePose::offset(float side, float height) const {
    return position + right() * side + Vec3(0, height, 0);
}

RouteLine::RouteLine(Vec2 origin, float originHeight, float heading,
                     const std::vector<RoutePiece>& pieces) {
    RoutePose pose;
    pose.position = {origin.x, originHeight, origin.y};
    pose.heading = heading;
    float along = 0;
    sampleAt_.push_back(0);
    poses_.push_back(pose);
    for (const RoutePiece& piece : pieces) {
        float len = piece.length();
        if (len <= 0) continue;
        // The 31.4 m arc above gets 16 steps of 1.96 m and 5.625 degrees each, so the last step
        // lands exactly on the piece's end.
        int steps = std::max(1, int(std::ceil(len / kStep)));
        float ds = len / float(steps);
        float turnPerStep = piece.turn / float(steps);
        float y0 = pose.position.y;
        RoutePose start = pose;
        for (int i = 1; i <= steps; ++i) {
            if (piece.turn != 0) {
                // Exact chord of the arc: the heading at the middle of the step.
                float mid = pose.heading + turnPerStep * 0.5f;
                float chord = 2 * piece.radius * std::sin(glm::radians(std::abs(turnPerStep)) / 2);
                RoutePose m;
                m.heading = mid;
                pose.position += m.forward() * chord;
                pose.heading = start.heading + turnPerStep * float(i);
            } else {
                pose.position += start.forward() * ds;
            }
            // Height is worked out from the piece's start rather than added up, and distance along
            // the line is measured on the ground plane, without the climb.
            pose.position.y = y0 + piece.rise * ease(float(i) / float(steps));
            along += ds;
            sampleAt_.push_back(along);
            poses_.push_back(pose);
        }
    }
    length_ = along;
    for (size_t i = 0; i < poses_.size(); ++i) {
        Cell c = cellOf(poses_[i].position);
        grid_.push_back({c, int(i)});
    }
    std::sort(grid_.begin(), grid_.end(), [](const auto& a, const auto& b) {
        return cellLess({a.first.x, a.first.z}, {b.first.x, b.first.z});
    });
}

// Rounding down keeps cells equal in size across zero: x -3 falls in cell -1, where a plain cast
// would give 0.
RouteLine::Cell RouteLine::cellOf(Vec3 p) const {
    return {int(std::floor(p.x / cellSize_)), int(std::floor(p.z / cellSize_))};
}

RoutePose RouteLine::at(float distance) const {
    if (poses_.empty()) return {};
    if (distance <= 0) return poses_.front();
    if (distance >= length_) return poses_.back();
    // The first sample beyond distance exists and is not the first one, because both ends were
    // handled above.
    auto it = std::upper_bound(sampleAt_.begin(), sampleAt_.end(), distance);
    size_t i = size_t(it - sampleAt_.begin());
    const RoutePose& a = poses_[i - 1];
    const RoutePose& b = poses_[i];
    float t = (distance - sampleAt_[i - 1]) / std::max(1e-6f, sampleAt_[i] - sampleAt_[i - 1]);
    RoutePose out;
    out.position = glm::mix(a.position, b.position, t);
    // Plain blending works because headings run on past 360 instead of wrapping.
    out.heading = a.heading + (b.heading - a.heading) * t;
    return out;
}

// Height is ignored. Only samples in the point's cell and the eight around it count; with none
// there the result is 1e9, meaning more than 20 m from any sample.
float RouteLine::distanceTo(Vec3 point) const {
    Cell c = cellOf(point);
    float best = 1e9f;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dz = -1; dz <= 1; ++dz) {
            std::pair<int, int> key{c.x + dx, c.z + dz};
            auto lo = std::lower_bound(grid_.begin(), grid_.end(), key, [](const auto& e, auto k) {
                return cellLess({e.first.x, e.first.z}, k);
            });
            for (auto it = lo;
                 it != grid_.end() && it->first.x == key.first && it->first.z == key.second; ++it) {
                // The segment from this sample to the next.
                size_t i = size_t(it->second);
                Vec3 a = poses_[i].position, b = i + 1 < poses_.size() ? poses_[i + 1].position : a;
                Vec2 p(point.x, point.z), pa(a.x, a.z), pb(b.x, b.z);
                Vec2 ab = pb - pa;
                float t = glm::dot(ab, ab) > 0
                              ? std::clamp(glm::dot(p - pa, ab) / glm::dot(ab, ab), 0.0f, 1.0f)
                              : 0.0f;
                best = std::min(best, glm::length(p - (pa + ab * t)));
            }
        }
    }
    return best;
}

}  // namespace bw::levels
