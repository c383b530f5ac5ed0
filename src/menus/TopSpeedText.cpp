/*
 * Writes a bus's top speed into the text on its own object, once at start; a later change of
 * topSpeed is not followed.
 */
#include "menus/TopSpeedText.h"

#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Widgets.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw {

std::string TopSpeedText::describe(float metresPerSecond) {
    // Rounds to the nearest whole number: 22.3 m/s is 80.28, shown as 80 km/h.
    return std::to_string(int(std::lround(metresPerSecond * 3.6f))) + " km/h";
}

void TopSpeedText::start() {
    Object* model = bus.get();
    auto* vehicle = model ? model->getComponent<BusVehicle>() : nullptr;
    auto* text = gameObject()->getComponent<Text>();
    if (vehicle && text) text->setText(describe(vehicle->topSpeed));
}

void TopSpeedText::reflect(ClassBuilder<TopSpeedText>& c) {
    c.field("bus", &TopSpeedText::bus);
}

}  // namespace bw
