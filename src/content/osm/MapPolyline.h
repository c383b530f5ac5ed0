#pragma once
// A line on the map in metres (the route as it was assembled), with the distance along it of
// each corner and a grid to find what lies near it quickly.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace bw::osm {

struct Projected {
    float along = 0;     // metres from the line's start
    float distance = 0;  // metres from the line
    float side = 0;      // + right of the direction of travel
};

class MapPolyline {
  public:
    MapPolyline() = default;
    explicit MapPolyline(std::vector<Vec2> points);

    const std::vector<Vec2>& points() const { return points_; }
    const std::vector<float>& along() const { return along_; }
    float length() const { return along_.empty() ? 0 : along_.back(); }
    Vec2 at(float s) const;

    // The nearest place on the line to p at or past minAlong.
    Projected project(Vec2 p, float minAlong = 0) const;
    // The distance from p to the line, when within reach (else reach or more).
    float distanceWithin(Vec2 p, float reach) const;

  private:
    std::vector<Vec2> points_;
    std::vector<float> along_;
    float cell_ = 40;
    std::unordered_map<int64_t, std::vector<int>> grid_;  // cell -> segments touching it
    int64_t key(int x, int z) const { return (int64_t(x) << 32) ^ int64_t(uint32_t(z)); }
};

}  // namespace bw::osm
