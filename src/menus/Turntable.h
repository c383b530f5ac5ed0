#pragma once
// Turns its object about the vertical axis at a steady speed: the garage's podium and the bus
// on it. The angle follows the game's clock, so turntables that are hidden and shown again
// stay in step with the ones that kept turning.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class Turntable : public Component {
  public:
    float degreesPerSecond = 12;
    float startAngle = 0;

    void update() override;
    static void reflect(ClassBuilder<Turntable>& c);
};

}  // namespace bw
