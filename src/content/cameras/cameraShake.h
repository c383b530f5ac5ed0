#pragma once
// Shakes its object's local position: the jolt of the bus engine starting. The routine is
// handed to the caller, which runs it on a component of its own (the level's cockpit), so a
// shake survives the camera rig being switched off and on while it plays.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class cameraShake : public Component {
  public:
    // Replaces local x and y by random offsets within magnitude (z is kept) for duration
    // seconds of scaled time, then puts the remembered local position back.
    Routine Shake(float duration, float magnitude);

    static void reflect(ClassBuilder<cameraShake>&) {}

  private:
    float nextRandom();  // uniform in -1..1
    uint32_t seed_ = 0x2545F491u;
};

}  // namespace bw
