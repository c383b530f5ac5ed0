/*
 * A collider whose one setting is a local radius, passed on through shape() and changed through
 * setRadius.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace bw {

class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    ShapeDesc shape() const override;
    static void reflect(ClassBuilder<SphereCollider>& c);

  private:
    float radius_ = 0.5f;
};

}  // namespace bw
