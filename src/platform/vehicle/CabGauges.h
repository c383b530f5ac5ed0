#pragma once
// The driver's cab instruments of a bus (under `Interior/Cab` in the bus prefabs): turns the
// speedometer's and the rev counter's needles and the steering wheel to what the bus is
// doing, and lights the gear, indicator, door, parking-brake and headlight lamps. It reads
// the BusVehicle on the nearest object above it; it runs in the after-update pass, once the
// bus has moved.
//
// Needles and the wheel turn about their own z axis (their dial faces the driver, -z): a
// needle stands at needleStart degrees at 0 and turns clockwise, as the driver sees it,
// needleSweep degrees at the dial's full scale.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

class BusVehicle;

class CabGauges : public Component {
  public:
    ObjectRef speedNeedle;
    ObjectRef revNeedle;
    ObjectRef steeringWheel;
    std::vector<ObjectRef> gears;  // lamps for R, N, then 1, 2, ...: the one lit is shown
    ObjectRef leftLamp, rightLamp, doorLamp, parkingLamp, headlightLamp;
    float speedScale = 100;    // km/h at the end of the speedometer
    float revScale = 3000;     // revolutions a minute at the end of the rev counter
    float needleStart = 135;   // degrees about z at 0 (lower left)
    float needleSweep = 270;   // degrees at the dial's full scale
    float steeringRatio = 15;  // steering-wheel degrees per degree of the front wheels

    // Where a needle stands for a value on a dial of that scale (clamped to the dial).
    float needleAngle(float value, float scale) const;
    // The steering wheel's turn, degrees, + clockwise as the driver sees it (steering right).
    float wheelAngle(const BusVehicle& bus) const;
    // The index into gears of the bus's gear: 0 reverse, 1 neutral, 2 first gear, ...
    static int gearLamp(const BusVehicle& bus);

    void lateUpdate() override;
    static void reflect(ClassBuilder<CabGauges>& c);

  private:
    BusVehicle* bus() const;
};

}  // namespace bw
