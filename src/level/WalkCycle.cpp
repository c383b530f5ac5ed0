/*
 * Turns the ground an object covers between frames into a swing of four limb pivots. Each update
 * measures the horizontal step, eases the size of the swing towards the speed, advances a phase by
 * the distance and hands the resulting sine to pose(). The phase follows distance, not time, so
 * the feet keep pace at any speed.
 */
#include "level/WalkCycle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace bw {

namespace {

// Replaces the pivot's whole local rotation, so any turn about y or z is lost. An empty pivot is
// skipped.
void swingAbout(const ObjectRef& pivot, float degrees) {
    if (Object* o = pivot.get()) o->transform().setLocalEulerAngles(Vec3(degrees, 0, 0));
}

}  // namespace

// Makes the next update only record the position, so ground covered while disabled is not taken
// for a step.
void WalkCycle::onEnable() {
    placed_ = false;
}

void WalkCycle::update() {
    Object* self = gameObject();
    if (!self) return;
    float dt = float(ticksToSeconds(self->world().clock().scaledDelta));
    Vec3 now = self->transform().position();
    if (!placed_ || dt <= 0) {
        last_ = now;
        placed_ = true;
        return;
    }
    Vec3 moved = now - last_;
    last_ = now;
    float distance = std::sqrt(moved.x * moved.x + moved.z * moved.z);
    // A jump (a figure put somewhere new) is not a walk.
    if (distance > 1.5f) distance = 0;
    float speed = distance / dt;
    float target = std::clamp(speed / std::max(0.1f, walkSpeed), 0.0f, 1.0f);
    // Exponential easing closes the gap at the same rate whatever the frame time: at dt 0.02 it
    // covers about 15% of it.
    float ease = 1.0f - std::exp(-8.0f * dt);
    amount_ += (target - amount_) * ease;
    // One stride adds half a turn: 0.35 m at a stride of 0.7 adds a quarter turn. Wrapping at a
    // full turn keeps the float precise.
    phase_ = std::fmod(phase_ + distance / std::max(0.05f, stride) * 3.14159265f, 6.2831853f);
    // Standing still the swing settles on its middle rather than freezing mid-stride.
    swing_ = std::sin(phase_) * amount_;
    pose(swing_);
}

void WalkCycle::pose(float s) {
    swingAbout(legLeft, -s * legSwing);
    swingAbout(legRight, s * legSwing);
    swingAbout(armLeft, s * armSwing);
    swingAbout(armRight, -s * armSwing);
}

void WalkCycle::reflect(ClassBuilder<WalkCycle>& c) {
    c.field("legLeft", &WalkCycle::legLeft)
        .field("legRight", &WalkCycle::legRight)
        .field("armLeft", &WalkCycle::armLeft)
        .field("armRight", &WalkCycle::armRight)
        .field("stride", &WalkCycle::stride)
        .field("legSwing", &WalkCycle::legSwing)
        .field("armSwing", &WalkCycle::armSwing)
        .field("walkSpeed", &WalkCycle::walkSpeed);
}

}  // namespace bw
