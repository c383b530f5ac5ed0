/*
 * Rotates and bobs an object around the local pose it had at start. Each update adds scaled time
 * to age_ and recomputes the pose from the stored rest values, so rounding does not build up in
 * the transform.
 */
#include "content/pickups/PickupSpin.h"

#include <cmath>

#include "platform/core/World.h"

namespace bw {

void PickupSpin::start() {
    rest_ = transform().localPosition();
    restRotation_ = transform().localRotation();
}

void PickupSpin::update() {
    age_ += ticksToSeconds(gameObject()->world().clock().scaledDelta);
    // Swinging needs both settings above zero, which also rules out dividing by zero. Otherwise
    // 150 degrees a second at age 3 gives 450, wrapped to 90.
    double degrees = swingDegrees > 0 && swingSeconds > 0
                         ? swingDegrees * std::sin(age_ * 2 * M_PI / swingSeconds)
                         : std::fmod(age_ * degreesPerSecond, 360.0);
    float angle = glm::radians(float(degrees));
    transform().setLocalRotation(restRotation_ * glm::angleAxis(angle, Vec3(0, 1, 0)));
    float bob = bobSeconds > 0 ? float(std::sin(age_ * 2 * M_PI / bobSeconds)) * bobHeight : 0;
    transform().setLocalPosition(rest_ + Vec3(0, bob, 0));
}

void PickupSpin::reflect(ClassBuilder<PickupSpin>& c) {
    c.field("degreesPerSecond", &PickupSpin::degreesPerSecond)
        .field("bobHeight", &PickupSpin::bobHeight)
        .field("bobSeconds", &PickupSpin::bobSeconds)
        .field("swingDegrees", &PickupSpin::swingDegrees)
        .field("swingSeconds", &PickupSpin::swingSeconds);
}

}  // namespace bw
