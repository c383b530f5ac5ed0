#pragma once
// A cheap "has this object moved?" test: the local position, rotation, scale and parent of
// an object and of its ancestors, as they were when captured. Comparing a stamp costs a few
// float comparisons per level, far less than deriving world poses, which lets the physics
// step notice game code moving hundreds of static colliders without recomputing each pose.
// Up to three levels are kept inline, so checking a stamp touches only the objects themselves.
#include <array>
#include <vector>

#include "platform/core/Math.h"

namespace bw {

class Object;

class PoseStamp {
  public:
    // Records object and its ancestors, up to but not including stopAt (nullptr: the root).
    void capture(const Object& object, const Object* stopAt = nullptr);
    // True when nothing recorded has changed since capture.
    bool matches(const Object& object, const Object* stopAt = nullptr) const;
    void clear() {
        count_ = 0;
        deeper_.clear();
    }

  private:
    struct Level {
        const Object* parent;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    const Level& level(size_t i) const { return i < kInline ? inline_[i] : deeper_[i - kInline]; }
    static constexpr size_t kInline = 3;
    std::array<Level, kInline> inline_{};
    std::vector<Level> deeper_;
    size_t count_ = 0;
};

}  // namespace bw
