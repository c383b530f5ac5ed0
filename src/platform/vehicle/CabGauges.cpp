/*
 * Works in one pass per frame: lateUpdate finds the bus, turns its speed, revs and steering into
 * angles, and its switches into lamps that are on or off. The helpers turn and light skip an empty
 * reference, so a cab may lack some instruments. No state is kept between frames.
 */
#include "platform/vehicle/CabGauges.h"

#include <algorithm>
#include <cmath>

#include "platform/vehicle/BusVehicle.h"

namespace bw {

namespace {

void turn(ObjectRef& ref, float degrees) {
    if (Object* o = ref.get())
        o->transform().setLocalRotation(glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1)));
}

void light(ObjectRef& ref, bool on) {
    if (Object* o = ref.get(); o && o->activeSelf() != on) o->setActive(on);
}

}  // namespace

// A scale of zero or less leaves the needle at needleStart and avoids the division. With the
// defaults, 50 on a scale of 100 gives 135 - 0.5 * 270 = 0 degrees.
float CabGauges::needleAngle(float value, float scale) const {
    float t = scale > 0 ? std::clamp(value / scale, 0.0f, 1.0f) : 0.0f;
    return needleStart - t * needleSweep;
}

float CabGauges::wheelAngle(const BusVehicle& bus) const {
    return bus.steerAngle() * steeringRatio;
}

int CabGauges::gearLamp(const BusVehicle& bus) {
    int g = bus.gear();
    return g < 0 ? 0 : g + 1;
}

// The search begins at this object itself, and the nearest bus wins.
BusVehicle* CabGauges::bus() const {
    for (Object* o = gameObject(); o; o = o->parent())
        if (auto* v = o->getComponent<BusVehicle>()) return v;
    return nullptr;
}

void CabGauges::lateUpdate() {
    BusVehicle* v = bus();
    if (!v) return;
    // The absolute value makes the needle rise in reverse too; a negative speed would be clamped
    // to 0.
    turn(speedNeedle, needleAngle(std::abs(v->speedKmh()), speedScale));
    turn(revNeedle, needleAngle(v->engineRunning() ? v->engineRpm() : 0.0f, revScale));
    // The wheel turns clockwise for a right turn; about the z axis facing the driver that is
    // a negative angle.
    turn(steeringWheel, -wheelAngle(*v));
    // With the engine off, -1 matches no index, so all gear lamps go dark.
    int lit = v->engineRunning() ? gearLamp(*v) : -1;
    for (size_t i = 0; i < gears.size(); ++i)
        light(gears[i], int(i) == lit);
    bool blink = v->indicatorLampsLit();
    light(leftLamp, blink && v->indicators() == IndicatorState::Left);
    light(rightLamp, blink && v->indicators() == IndicatorState::Right);
    light(doorLamp, v->doorsOpen());
    light(parkingLamp, v->parkingBrake());
    light(headlightLamp, v->headlightsOn());
}

void CabGauges::reflect(ClassBuilder<CabGauges>& c) {
    c.field("speedNeedle", &CabGauges::speedNeedle)
        .field("revNeedle", &CabGauges::revNeedle)
        .field("steeringWheel", &CabGauges::steeringWheel)
        .field("gears", &CabGauges::gears)
        .field("leftLamp", &CabGauges::leftLamp)
        .field("rightLamp", &CabGauges::rightLamp)
        .field("doorLamp", &CabGauges::doorLamp)
        .field("parkingLamp", &CabGauges::parkingLamp)
        .field("headlightLamp", &CabGauges::headlightLamp)
        .field("speedScale", &CabGauges::speedScale)
        .field("revScale", &CabGauges::revScale)
        .field("needleStart", &CabGauges::needleStart)
        .field("needleSweep", &CabGauges::needleSweep)
        .field("steeringRatio", &CabGauges::steeringRatio);
}

}  // namespace bw
