/*
 * Computes tyre force from direction, throttle and wheel speed. A step picks the gear, runs down
 * the shift timer, perhaps changes gear, then works out torque and force. The force comes from the
 * wheel speed itself, while the stored rpm is a smoothed value that doesn't feed back into it.
 */
#include "platform/vehicle/DriveTrain.h"

#include <algorithm>
#include <cmath>

namespace bw {

namespace {
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * 3.14159265f);
}

// Needs the curve sorted by rising rpm. With the default points, 1250 rpm lies halfway between
// 1500 and 1600, giving 1550.
float engineTorque(const DriveTrainTuning& tuning, float rpm) {
    const auto& c = tuning.torqueCurve;
    if (c.empty() || rpm > tuning.maxRpm) return 0;
    if (rpm <= c.front().x) return c.front().y;
    for (size_t i = 1; i < c.size(); ++i) {
        if (rpm <= c[i].x) {
            float t = (rpm - c[i - 1].x) / std::max(1e-3f, c[i].x - c[i - 1].x);
            return c[i - 1].y + (c[i].y - c[i - 1].y) * t;
        }
    }
    return c.back().y;
}

void DriveTrain::reset() {
    gear_ = 0;
    rpm_ = 0;
    shiftTimer_ = 0;
}

float DriveTrain::totalRatio(const DriveTrainTuning& tuning) const {
    if (gear_ < 0) return tuning.reverseRatio * tuning.finalDrive;
    if (gear_ == 0 || tuning.gearRatios.empty()) return 0;
    // Gears count from 1 and the list from 0; default first gear gives 3.4 * 5.2 = 17.68.
    return tuning.gearRatios[size_t(gear_ - 1)] * tuning.finalDrive;
}

float DriveTrain::step(const DriveTrainTuning& tuning, int direction, float throttle,
                       float wheelSpeed, float wheelRadius, float dt) {
    int topGear = int(tuning.gearRatios.size());
    if (direction < 0) {
        // Only on entering reverse: restarting the timer on every step would hold the drive off
        // for good.
        if (gear_ >= 0) shiftTimer_ = tuning.shiftTime;
        gear_ = -1;
    } else if (direction > 0) {
        if (gear_ <= 0) {
            // With no forward ratios this stays at 0, which keeps totalRatio from indexing an
            // empty list.
            gear_ = std::min(1, topGear);
            shiftTimer_ = tuning.shiftTime;
        }
    } else {
        gear_ = 0;
    }
    shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);

    float wheelRpm = std::abs(wheelSpeed) / std::max(0.05f, wheelRadius) * kRadPerSecToRpm;
    if (gear_ > 0 && shiftTimer_ <= 0) {
        // One gear at a time, each change taking shiftTime, as a bus's automatic box does.
        float rpmHere = wheelRpm * totalRatio(tuning);
        // The thresholds must lie far enough apart to stop hunting. At 6 m/s on 0.5 m wheels,
        // first gear gives about 2026 rpm and shifts up; second gives about 1192, still above 950.
        if (rpmHere > tuning.shiftUpRpm && gear_ < topGear) {
            ++gear_;
            shiftTimer_ = tuning.shiftTime;
        } else if (rpmHere < tuning.shiftDownRpm && gear_ > 1) {
            --gear_;
            shiftTimer_ = tuning.shiftTime;
        }
    }
    float ratio = totalRatio(tuning);
    // Below idle the torque converter slips: the engine holds idle and still pulls.
    float target = std::max(tuning.idleRpm, wheelRpm * ratio);
    if (gear_ == 0) target = tuning.idleRpm + throttle * (tuning.maxRpm - tuning.idleRpm) * 0.5f;
    // The cap keeps a dt above 0.125 s from overshooting the target.
    rpm_ += (target - rpm_) * std::min(1.0f, dt * 8.0f);
    if (gear_ == 0 || shiftTimer_ > 0 || throttle <= 0) return 0;
    float torque = engineTorque(tuning, std::max(tuning.idleRpm, wheelRpm * ratio)) * throttle;
    float force = torque * ratio * tuning.efficiency / std::max(0.05f, wheelRadius);
    return gear_ < 0 ? -force : force;
}

}  // namespace bw
