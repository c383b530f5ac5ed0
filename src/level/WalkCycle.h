#pragma once
// Makes a figure walk: while its object moves over the ground, the legs and arms swing about
// their hips and shoulders in step with the distance covered (one stride a swing), the arms
// against the legs; standing still, they ease back to hanging straight. It only watches where
// its object goes, so the timelines and routines that move passengers need nothing of it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

class WalkCycle : public Component {
  public:
    ObjectRef legLeft, legRight;  // pivots at the hips, the leg hanging below
    ObjectRef armLeft, armRight;  // pivots at the shoulders
    float stride = 0.7f;          // metres covered in one swing of a leg
    float legSwing = 28;          // degrees forward and back at a walk
    float armSwing = 20;
    float walkSpeed = 1.2f;  // metres a second at which the swing is full

    // The swing now, -1 .. 1 (the left leg forward at +1), for tests.
    float swing() const { return swing_; }

    void onEnable() override;
    void update() override;
    static void reflect(ClassBuilder<WalkCycle>& c);

  private:
    void pose(float s);
    Vec3 last_{0, 0, 0};
    bool placed_ = false;
    float phase_ = 0, amount_ = 0, swing_ = 0;
};

}  // namespace bw
