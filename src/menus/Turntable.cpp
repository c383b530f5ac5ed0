/*
 * Recomputes the y angle from the clock on each update instead of adding steps: 12 degrees a
 * second gives 420 after 35 s, wrapped to 60.
 */
#include "menus/Turntable.h"

#include <cmath>

namespace bw {

void Turntable::update() {
    float angle = std::fmod(startAngle + degreesPerSecond * float(Time::time()), 360.0f);
    Vec3 e = transform().localEulerAngles();
    transform().setLocalEulerAngles(Vec3(e.x, angle, e.z));
}

void Turntable::reflect(ClassBuilder<Turntable>& c) {
    c.field("degreesPerSecond", &Turntable::degreesPerSecond)
        .field("startAngle", &Turntable::startAngle);
}

}  // namespace bw
