#include "platform/vehicle/DriveTrain.h"

#include <algorithm>
#include <cmath>

namespace bw {

namespace {
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * 3.14159265f);
}

float engineTorque(const DriveTrainSpec& spec, float rpm) {
    const auto& c = spec.torqueCurve;
    if (c.empty() || rpm > spec.maxRpm) return 0;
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

float DriveTrain::totalRatio(const DriveTrainSpec& spec) const {
    if (gear_ < 0) return spec.reverseRatio * spec.finalDrive;
    if (gear_ == 0 || spec.gearRatios.empty()) return 0;
    return spec.gearRatios[size_t(gear_ - 1)] * spec.finalDrive;
}

float DriveTrain::step(const DriveTrainSpec& spec, int direction, float throttle, float wheelSpeed,
                       float wheelRadius, float dt) {
    int topGear = int(spec.gearRatios.size());
    if (direction < 0) {
        if (gear_ >= 0) shiftTimer_ = spec.shiftTime;
        gear_ = -1;
    } else if (direction > 0) {
        if (gear_ <= 0) {
            gear_ = std::min(1, topGear);
            shiftTimer_ = spec.shiftTime;
        }
    } else {
        gear_ = 0;
    }
    shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);

    float wheelRpm = std::abs(wheelSpeed) / std::max(0.05f, wheelRadius) * kRadPerSecToRpm;
    if (gear_ > 0 && shiftTimer_ <= 0) {
        // One gear at a time, each change taking shiftTime, as a bus's automatic box does.
        float rpmHere = wheelRpm * totalRatio(spec);
        if (rpmHere > spec.shiftUpRpm && gear_ < topGear) {
            ++gear_;
            shiftTimer_ = spec.shiftTime;
        } else if (rpmHere < spec.shiftDownRpm && gear_ > 1) {
            --gear_;
            shiftTimer_ = spec.shiftTime;
        }
    }
    float ratio = totalRatio(spec);
    // Below idle the torque converter slips: the engine holds idle and still pulls.
    float target = std::max(spec.idleRpm, wheelRpm * ratio);
    if (gear_ == 0) target = spec.idleRpm + throttle * (spec.maxRpm - spec.idleRpm) * 0.5f;
    rpm_ += (target - rpm_) * std::min(1.0f, dt * 8.0f);
    if (gear_ == 0 || shiftTimer_ > 0 || throttle <= 0) return 0;
    float torque = engineTorque(spec, std::max(spec.idleRpm, wheelRpm * ratio)) * throttle;
    float force = torque * ratio * spec.efficiency / std::max(0.05f, wheelRadius);
    return gear_ < 0 ? -force : force;
}

}  // namespace bw
