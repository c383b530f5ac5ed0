#pragma once
// Geometry of following a path of waypoints on the ground (heights are ignored): where along
// the path a vehicle is, the point a given distance further on, how far is left, and how
// fast the corners ahead allow it to go.
#include <vector>

#include "platform/core/Math.h"

namespace bw {

class PathFollower {
  public:
    void setPath(std::vector<Vec3> points);
    const std::vector<Vec3>& points() const { return points_; }
    float length() const { return cumulative_.empty() ? 0 : cumulative_.back(); }

    // Moves the progress marker to the point of the path nearest to position, looking only a
    // little ahead (so a path that comes back near itself is not cut short) and never back.
    void advance(const Vec3& position);
    float progress() const { return progress_; }  // metres along the path
    float remaining() const { return length() - progress_; }
    // The point distance metres past the progress marker; beyond the end, on along the last leg.
    Vec3 pointAhead(float distance) const;
    // The highest speed now from which every corner within lookDistance can still be taken at
    // lateralAccel, braking at decel on the way.
    float cornerSpeed(float lateralAccel, float decel, float lookDistance) const;
    // How far the path turns between the points from and to metres past the progress marker:
    // degrees, + to the right (0 on a straight).
    float headingChange(float from, float to) const;

  private:
    Vec3 pointAt(float along) const;
    std::vector<Vec3> points_;
    std::vector<float> cumulative_;  // path length at each point
    size_t segment_ = 0;
    float progress_ = 0;
};

}  // namespace bw
