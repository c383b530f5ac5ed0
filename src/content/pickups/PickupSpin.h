#pragma once
// Turns a pickup's model about its up axis (or swings it to and fro, so a letter stays
// readable) and bobs it gently, so a coin or a letter on the
// road catches the eye. Scaled time: a paused game (time scale 0) holds it still.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

class PickupSpin : public Component {
  public:
    float degreesPerSecond = 150;
    float swingDegrees = 0;     // above 0: swing this far each way instead of turning round
    float swingSeconds = 2.4f;  // one full swing
    float bobHeight = 0.15f;    // metres up and down around where the model was placed
    float bobSeconds = 1.6f;    // one full bob

    void start() override;
    void update() override;
    static void reflect(ClassBuilder<PickupSpin>& c);

  private:
    Vec3 rest_{0, 0, 0};
    Quat restRotation_{1, 0, 0, 0};
    double age_ = 0;
};

}  // namespace bw
