/*
 * A box-shaped collider whose size is changed through setSize, so that a simulation it is in hears
 * of it.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace bw {

class BoxCollider : public Collider {
  public:
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);
    ShapeDesc shape() const override;
    static void reflect(ClassBuilder<BoxCollider>& c);

  private:
    Vec3 size_{1, 1, 1};
};

}  // namespace bw
