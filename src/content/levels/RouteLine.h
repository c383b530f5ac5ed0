#pragma once
// A level's route as a centre line: straight pieces and arcs laid end to end from an origin
// and a heading, each able to climb or fall. Everything in a level is placed by distance
// along this line ("at"), a side offset (+ right of the direction of travel) and a height.
// Headings are degrees about y: 0 drives toward +z, 90 toward +x (a right turn adds).
#include <vector>

#include "platform/core/Math.h"

namespace bw::levels {

struct RoutePiece {
    float straight = 0;  // metres; or
    float turn = 0;      // degrees (+ right), along an arc of
    float radius = 0;    // metres
    float rise = 0;      // metres climbed over the piece (eased at both ends)
    float length() const;
};

struct RoutePose {
    Vec3 position{0, 0, 0};  // on the centre line
    float heading = 0;       // degrees
    Vec3 forward() const;
    Vec3 right() const;
    // The point side metres to the right and height metres up.
    Vec3 offset(float side, float height = 0) const;
};

class RouteLine {
  public:
    RouteLine() = default;
    RouteLine(Vec2 origin, float originHeight, float heading,
              const std::vector<RoutePiece>& pieces);

    float length() const { return length_; }
    RoutePose at(float distance) const;  // clamped to the line
    // Samples at most step metres apart, with every piece end among them.
    const std::vector<float>& samples() const { return sampleAt_; }
    // The smallest distance from point (on the ground) to the centre line.
    float distanceTo(Vec3 point) const;

  private:
    std::vector<float> sampleAt_;
    std::vector<RoutePose> poses_;
    float length_ = 0;
    // A coarse grid of sample indices for distanceTo.
    struct Cell {
        int x, z;
        bool operator==(const Cell&) const = default;
    };
    float cellSize_ = 20;
    std::vector<std::pair<Cell, int>> grid_;  // sorted by cell
    Cell cellOf(Vec3 p) const;
};

}  // namespace bw::levels
