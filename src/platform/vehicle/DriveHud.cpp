/*
 * Copies the state of the bus into the interface once a frame, in the late update. Whether a
 * driving control is live decides first: if not, the panel is hidden and the read-outs under it
 * keep their last values. Otherwise the panel is put in its place for the current view, then the
 * texts, colour and lamps follow. The helpers compare before they write, so an unchanged value
 * costs only a check.
 */
#include "platform/vehicle/DriveHud.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/vehicle/BusVehicle.h"
#include "platform/vehicle/ChaseCamera.h"

namespace bw {

namespace {

void show(const ObjectRef& ref, bool on) {
    if (Object* o = ref.get(); o && o->activeSelf() != on) o->setActive(on);
}

void write(const Ref<Text>& ref, const std::string& s) {
    if (Text* t = ref.get(); t && t->text != s) t->setText(s);
}

}  // namespace

std::string DriveHud::gearName(int gear) {
    if (gear < 0) return "R";
    if (gear == 0) return "N";
    return std::to_string(gear);
}

BusVehicle* DriveHud::target() const {
    return vehicle ? vehicle.get() : BusVehicle::active();
}

void DriveHud::placePanel() {
    Object* p = panel.get();
    auto* rect = p ? p->getComponent<RectTransform>() : nullptr;
    if (!rect) return;
    // The home position is taken once, before the first shift, and both places are worked out from
    // it, so repeated view changes cannot add up: with home x 0 and a shift of 380 the panel goes
    // 0, 380, 0.
    if (!homeKnown_) {
        home_ = rect->anchoredPosition;
        homeKnown_ = true;
    }
    bool cab = ChaseCamera::driverInCab();
    // Moves only when the view changes, so a cabShift edited while in the cab takes effect at the
    // next switch into it.
    if (cab == placedInCab_) return;
    placedInCab_ = cab;
    rect->anchoredPosition = home_ + (cab ? cabShift : Vec2(0));
}

void DriveHud::lateUpdate() {
    BusVehicle* bus = target();
    bool driving = bus && Input::drivingClaimsArrows();
    show(panel, driving);
    if (!driving) return;
    placePanel();
    // The sign is dropped, so reversing at -7.6 km/h reads "8".
    int kmh = int(std::lround(std::abs(bus->speedKmh())));
    write(speedText, std::to_string(kmh));
    show(limitSign, speedLimitKmh > 0);
    if (speedLimitKmh > 0) write(limitText, std::to_string(int(std::lround(speedLimitKmh))));
    if (Text* t = speedText.get()) {
        // Over the limit as the grading counts it: the speed itself, not the rounded figure.
        bool over = speedLimitKmh > 0 && std::abs(bus->speedKmh()) > speedLimitKmh;
        // At 50.3 km/h under a limit of 50 the text reads "50" yet takes overColor.
        t->color = over ? overColor : speedColor;
    }
    write(gearText, gearName(bus->gear()));
    IndicatorState s = bus->indicators();
    // Both lamps go dark in the off phase of the blink, and a state other than Left or Right
    // lights neither.
    bool lit = bus->indicatorLampsLit();
    show(leftIndicator, lit && s == IndicatorState::Left);
    show(rightIndicator, lit && s == IndicatorState::Right);
    show(headlightsLamp, bus->headlightsOn());
    const bool running = bus->engineRunning() && !bus->awaitingStart();
    show(engineLamp, running);
    write(engineText, running ? "ENGINE ON" : "ENGINE OFF");
}

void DriveHud::reflect(ClassBuilder<DriveHud>& c) {
    c.field("vehicle", &DriveHud::vehicle)
        .field("panel", &DriveHud::panel)
        .field("cabShift", &DriveHud::cabShift)
        .field("speedText", &DriveHud::speedText)
        .field("gearText", &DriveHud::gearText)
        .field("leftIndicator", &DriveHud::leftIndicator)
        .field("rightIndicator", &DriveHud::rightIndicator)
        .field("headlightsLamp", &DriveHud::headlightsLamp)
        .field("engineLamp", &DriveHud::engineLamp)
        .field("engineText", &DriveHud::engineText)
        .field("speedLimitKmh", &DriveHud::speedLimitKmh)
        .field("limitSign", &DriveHud::limitSign)
        .field("limitText", &DriveHud::limitText)
        .field("speedColor", &DriveHud::speedColor)
        .field("overColor", &DriveHud::overColor);
}

}  // namespace bw
