#pragma once
// A reposition zone. When its object and one tagged "MoveBus" touch (either may be the
// trigger), the placed object `moveBusTransform` jumps to that object's pose, and this
// component's own object eases towards the same pose, position and turn, each frame.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

class PlayerMovement : public Component {
  public:
    ObjectRef moveBusTransform;
    float speed = 2;
    float rotationSpeed = 5;
    bool isMoving = false;
    Vec3 targetPosition{0, 0, 0};
    Quat targetRotation{1, 0, 0, 0};

    static constexpr float kArrivedDistance = 0.1f;

    void onTriggerEnter(Collider& other) override;
    void update() override;
    // One frame's easing by dt seconds (update runs it with the frame time).
    void step(float dt);
    static void reflect(ClassBuilder<PlayerMovement>& c);
};

}  // namespace bw
