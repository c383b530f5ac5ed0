#pragma once
// The on-screen steering wheel: a widget (with a PointerEventReceiver) that the player grabs
// and drags sideways to turn; let go, it springs back to the centre. Its image turns with it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

class SteeringWheel : public Component {
  public:
    float maxAngle = 200;     // degrees the wheel turns for full lock
    float dragPixels = 220;   // sideways drag, in screen pixels, for full lock
    float returnSpeed = 420;  // degrees per second back to the centre once let go
    ObjectRef wheelImage;     // turned to show the angle; empty: this object

    float angle() const { return angle_; }  // degrees, + clockwise (steering right)
    float steer() const { return maxAngle > 0 ? angle_ / maxAngle : 0; }  // -1..1
    bool held() const { return held_; }

    // Pointer positions in screen pixels. The widget calls these from its pointer events and
    // input; tests and scripts may call them directly.
    void grab(Vec2 pointer, int finger = -1);
    void dragTo(Vec2 pointer);
    void release();

    void awake() override;
    void update() override;
    void onDisable() override { release(); }
    static void reflect(ClassBuilder<SteeringWheel>& c);

  private:
    void grabFromInput();
    void showAngle();
    bool held_ = false;
    int finger_ = -1;  // -1: the mouse
    Vec2 grabPoint_{0, 0};
    float grabAngle_ = 0;
    float angle_ = 0;
};

}  // namespace bw
