#pragma once
// The garage's top-speed figure of one bus, read from that bus's own governor (its
// BusVehicle's topSpeed), so what the garage advertises is what the bus does on the road.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

class TopSpeedText : public Component {
  public:
    ObjectRef bus;  // the bus model on display, carrying BusVehicle

    // "110 km/h" for a governor of 30.56 m/s.
    static std::string describe(float metresPerSecond);

    void start() override;
    static void reflect(ClassBuilder<TopSpeedText>& c);
};

}  // namespace bw
