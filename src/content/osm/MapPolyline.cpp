/*
 * Turns a distance along a line of map points into a place, and a place into its nearest point on
 * the line with the side it lies on. The constructor fills the running lengths and the segment
 * grid once, and the queries only read them. project walks the segments in order, while
 * distanceWithin looks just in the grid cells around its point.
 */
#include "content/osm/MapPolyline.h"

#include <algorithm>
#include <cmath>

namespace bw::osm {

namespace {

// The nearest point to p on segment a-b, as the fraction along it.
float closestOn(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float l2 = glm::dot(ab, ab);
    return l2 > 0 ? std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

MapPolyline::MapPolyline(std::vector<Vec2> points) : points_(std::move(points)) {
    along_.resize(points_.size(), 0);
    for (size_t i = 1; i < points_.size(); ++i)
        along_[i] = along_[i - 1] + glm::length(points_[i] - points_[i - 1]);
    // Files each segment under every cell its bounding box covers. A diagonal one is thus also
    // listed in cells it does not cross, which costs a little time but misses nothing.
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        Vec2 lo = glm::min(points_[i], points_[i + 1]), hi = glm::max(points_[i], points_[i + 1]);
        for (int x = int(std::floor(lo.x / cell_)); x <= int(std::floor(hi.x / cell_)); ++x)
            for (int z = int(std::floor(lo.y / cell_)); z <= int(std::floor(hi.y / cell_)); ++z)
                grid_[key(x, z)].push_back(int(i));
    }
}

Vec2 MapPolyline::at(float s) const {
    if (points_.empty()) return Vec2(0);
    if (s <= 0) return points_.front();
    if (s >= length()) return points_.back();
    // upper_bound gives the first corner past s, so corner i is at or before s, and corner i + 1
    // exists because s is below the length here.
    size_t i = size_t(std::upper_bound(along_.begin(), along_.end(), s) - along_.begin()) - 1;
    float t = (s - along_[i]) / std::max(1e-6f, along_[i + 1] - along_[i]);
    return glm::mix(points_[i], points_[i + 1], t);
}

Projected MapPolyline::project(Vec2 p, float minAlong) const {
    // With fewer than two points, or minAlong past the end, this comes back unchanged, its huge
    // distance telling that nothing was found.
    Projected best{0, 1e30f, 0};
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        if (along_[i + 1] < minAlong) continue;
        Vec2 a = points_[i], b = points_[i + 1];
        float t = closestOn(p, a, b);
        float s = along_[i] + t * (along_[i + 1] - along_[i]);
        // The segment straddles minAlong and its nearest point comes too early, so the first
        // allowed point stands in for it.
        if (s < minAlong) {
            s = minAlong;
            t = (s - along_[i]) / std::max(1e-6f, along_[i + 1] - along_[i]);
        }
        Vec2 q = glm::mix(a, b, t);
        float d = glm::length(p - q);
        // A strict test, so of two equally near places the earlier along the line wins.
        if (d < best.distance) {
            Vec2 dir = b - a;
            // Heading 0 drives toward +z; the right of (dx, dz) is (dz, -dx).
            float side = dir.y * (p.x - q.x) - dir.x * (p.y - q.y);
            best = {s, d, side >= 0 ? d : -d};
        }
    }
    return best;
}

float MapPolyline::distanceWithin(Vec2 p, float reach) const {
    float best = reach;
    // A segment nearer than reach has a point inside this square, so its cells hold it. With 40 m
    // cells, a reach of 250 around x = 0 spans cells -7 to 6.
    int x0 = int(std::floor((p.x - reach) / cell_)), x1 = int(std::floor((p.x + reach) / cell_));
    int z0 = int(std::floor((p.y - reach) / cell_)), z1 = int(std::floor((p.y + reach) / cell_));
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) {
            auto it = grid_.find(key(x, z));
            if (it == grid_.end()) continue;
            for (int i : it->second) {
                Vec2 a = points_[size_t(i)], b = points_[size_t(i) + 1];
                best = std::min(best, glm::length(p - glm::mix(a, b, closestOn(p, a, b))));
            }
        }
    }
    return best;
}

}  // namespace bw::osm
