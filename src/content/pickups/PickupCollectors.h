#pragma once
// Puts the letter and coin controllers on every player bus of the level scene (each object
// with a PlayerScript), wired to this Pickups root's own counter, word panels and bursts, so
// the four buses need no pickup fields of their own. A bus that already carries a controller
// (set in the scene) keeps it as it is.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class PickupCollectors : public Component {
  public:
    int busesFitted() const { return fitted_; }

    void awake() override;
    // Fits one bus; false when it already had both controllers.
    bool fit(Object& bus);

  private:
    int fitted_ = 0;
};

}  // namespace bw
