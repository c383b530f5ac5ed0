#pragma once
// The engine and the automatic gearbox of the bus, with no physics in them: the bus feeds
// them its wheel speed and pedals each step and gets back the force at the tyres.
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

namespace bw {

struct DriveTrainTuning {
    std::vector<Vec2> torqueCurve{
        {600, 900}, {1000, 1500}, {1500, 1600}, {2000, 1300}, {2400, 900}};
    float idleRpm = 600;
    float maxRpm = 2400;  // the limiter: no torque above it
    std::vector<float> gearRatios{3.4f, 2.0f, 1.4f, 1.0f, 0.78f};
    float reverseRatio = 3.6f;
    float finalDrive = 5.2f;
    float efficiency = 0.85f;
    float shiftUpRpm = 1900;
    float shiftDownRpm = 950;
    float shiftTime = 0.3f;  // seconds without drive while a gear changes

    static void reflect(RecordBuilder<DriveTrainTuning>& r) {
        r.field("torqueCurve", &DriveTrainTuning::torqueCurve)  // [[rpm, newton-metres], ...]
            .field("idleRpm", &DriveTrainTuning::idleRpm)
            .field("maxRpm", &DriveTrainTuning::maxRpm)
            .field("gearRatios", &DriveTrainTuning::gearRatios)
            .field("reverseRatio", &DriveTrainTuning::reverseRatio)
            .field("finalDrive", &DriveTrainTuning::finalDrive)
            .field("efficiency", &DriveTrainTuning::efficiency)
            .field("shiftUpRpm", &DriveTrainTuning::shiftUpRpm)
            .field("shiftDownRpm", &DriveTrainTuning::shiftDownRpm)
            .field("shiftTime", &DriveTrainTuning::shiftTime);
    }
};

// Newton-metres at rpm, by straight lines between the curve's points; flat beyond its ends
// and zero past the limiter.
float engineTorque(const DriveTrainTuning& tuning, float rpm);

class DriveTrain {
  public:
    // direction: +1 forward gears, -1 reverse, 0 neutral (engine off, or no pedal asks).
    // wheelSpeed: road speed of the driven wheels, m/s, positive forward.
    // Returns the total drive force at the driven tyres, newtons, signed along the bus.
    float step(const DriveTrainTuning& tuning, int direction, float throttle, float wheelSpeed,
               float wheelRadius, float dt);

    int gear() const { return gear_; }  // -1 reverse, 0 neutral, 1.. forward
    float rpm() const { return rpm_; }
    bool shifting() const { return shiftTimer_ > 0; }
    void reset();

  private:
    float totalRatio(const DriveTrainTuning& tuning) const;
    int gear_ = 0;
    float rpm_ = 0;
    float shiftTimer_ = 0;
};

}  // namespace bw
