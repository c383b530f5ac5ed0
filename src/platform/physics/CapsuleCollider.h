#pragma once
#include "platform/physics/Collider.h"

namespace bw {

// A capsule along one local axis (direction 0 x, 1 y, 2 z); height runs cap to cap.
class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void setRadius(float radius);
    void setHeight(float height);
    void setDirection(int axis);
    ShapeDesc shape() const override;
    static void reflect(ClassBuilder<CapsuleCollider>& c);

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace bw
