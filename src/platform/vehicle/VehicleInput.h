#pragma once
// What a driver does with the pedals and the wheel. The player's controls (keyboard, gamepad,
// on-screen schemes) and the autopilot both fill one of these; the bus only ever reads it, so
// a test drives the bus through exactly what a player would.
namespace bw {

struct VehicleInput {
    float throttle = 0;  // 0..1, the accelerator
    float brake = 0;     // 0..1, the service brake
    float steer = 0;     // -1 full left .. +1 full right
    bool handbrake = false;
    // Holding the brake at a standstill backs the bus up (the arcade way a player expects);
    // it selects reverse after a moment at rest, so braking to a stop is not reversing;
    // the autopilot turns this off so that braking to a stop never becomes reversing.
    bool brakeReverses = true;
};

}  // namespace bw
