#include "platform/vehicle/VehicleControls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Widgets.h"
#include "platform/input/Input.h"
#include "platform/vehicle/BusVehicle.h"
#include "platform/vehicle/SteeringWheel.h"

namespace bw {

namespace {

ControlScheme& currentScheme() {
    static ControlScheme s = ControlScheme::TouchButtons;
    return s;
}

// Presses and releases of an on-screen button set one flag of the shared state.
void hook(const ObjectRef& button, std::shared_ptr<VehicleControls::Held> held,
          bool VehicleControls::Held::*flag) {
    Object* o = button.get();
    auto* receiver = o ? o->getComponent<PointerEventReceiver>() : nullptr;
    if (!receiver) return;
    receiver->addEntry(PointerEventType::PointerDown, [held, flag] { (*held).*flag = true; });
    receiver->addEntry(PointerEventType::PointerUp, [held, flag] { (*held).*flag = false; });
}

float deadZone(float v, float zone) {
    if (std::abs(v) <= zone) return 0;
    return v > 0 ? v - zone : v + zone;
}

}  // namespace

ControlScheme VehicleControls::scheme() {
    return currentScheme();
}
void VehicleControls::setScheme(ControlScheme s) {
    currentScheme() = s;
}

void VehicleControls::awake() {
    hook(leftButton, held_, &Held::left);
    hook(rightButton, held_, &Held::right);
    hook(gasButton, held_, &Held::gas);
    hook(brakeButton, held_, &Held::brake);
}

void VehicleControls::onEnable() {
    schemeShown_ = false;
    showScheme();
}

void VehicleControls::onDisable() {
    *held_ = Held{};
    BusVehicle* bus = target();
    if (bus && !bus->autopilotEngaged()) bus->setInput(VehicleInput{});
    last_ = VehicleInput{};
}

BusVehicle* VehicleControls::target() const {
    if (vehicle) return vehicle.get();
    return BusVehicle::active();
}

void VehicleControls::showScheme() {
    ControlScheme s = currentScheme();
    if (schemeShown_ && s == shown_) return;
    shown_ = s;
    schemeShown_ = true;
    if (Object* o = touchButtons.get()) o->setActive(s == ControlScheme::TouchButtons);
    if (Object* o = tiltPanel.get()) o->setActive(s == ControlScheme::Tilt);
    if (Object* o = wheelPanel.get()) o->setActive(s == ControlScheme::SteeringWheel);
    if (s != ControlScheme::TouchButtons) held_->left = held_->right = false;
}

VehicleInput VehicleControls::read() const {
    VehicleInput in;
    // Keyboard and gamepad, whatever the scheme.
    float vertical = Input::getAxisRaw("Vertical");
    in.throttle = std::max(0.0f, vertical);
    in.brake = std::max(0.0f, -vertical);
    float keySteer = Input::getAxisRaw("Horizontal");
    in.handbrake = Input::getKey(KeyCode::Space);

    if (held_->gas) in.throttle = 1;
    if (held_->brake) in.brake = 1;
    float screenSteer = 0;
    switch (currentScheme()) {
        case ControlScheme::TouchButtons:
            screenSteer = (held_->right ? 1.0f : 0.0f) - (held_->left ? 1.0f : 0.0f);
            break;
        case ControlScheme::Tilt:
            screenSteer = std::clamp(
                deadZone(Input::acceleration().x, tiltDeadZone) * tiltSensitivity, -1.0f, 1.0f);
            break;
        case ControlScheme::SteeringWheel:
            if (SteeringWheel* w = steeringWheel.get()) screenSteer = w->steer();
            break;
    }
    in.steer = std::abs(screenSteer) > std::abs(keySteer) ? screenSteer : keySteer;
    return in;
}

void VehicleControls::update() {
    showScheme();
    BusVehicle* bus = target();
    if (!bus) return;
    // Desktop extras: Q and E work the indicators, L the headlights.
    if (Input::getKeyDown(KeyCode::Q)) bus->toggleIndicators(IndicatorState::Left);
    if (Input::getKeyDown(KeyCode::E)) bus->toggleIndicators(IndicatorState::Right);
    if (Input::getKeyDown(KeyCode::L)) bus->toggleHeadlights();
    if (bus->autopilotEngaged()) return;
    last_ = read();
    bus->setInput(last_);
}

void VehicleControls::setGas(bool h) {
    held_->gas = h;
}
void VehicleControls::setBrake(bool h) {
    held_->brake = h;
}
void VehicleControls::setLeft(bool h) {
    held_->left = h;
}
void VehicleControls::setRight(bool h) {
    held_->right = h;
}

void VehicleControls::reflect(ClassBuilder<VehicleControls>& c) {
    c.field("vehicle", &VehicleControls::vehicle)
        .field("touchButtons", &VehicleControls::touchButtons)
        .field("tiltPanel", &VehicleControls::tiltPanel)
        .field("wheelPanel", &VehicleControls::wheelPanel)
        .field("steeringWheel", &VehicleControls::steeringWheel)
        .field("leftButton", &VehicleControls::leftButton)
        .field("rightButton", &VehicleControls::rightButton)
        .field("gasButton", &VehicleControls::gasButton)
        .field("brakeButton", &VehicleControls::brakeButton)
        .field("tiltSensitivity", &VehicleControls::tiltSensitivity)
        .field("tiltDeadZone", &VehicleControls::tiltDeadZone)
        .op("UseTouchButtons", ArgKind::None,
            [](VehicleControls&, const OpArg&) { setScheme(ControlScheme::TouchButtons); })
        .op("UseTilt", ArgKind::None,
            [](VehicleControls&, const OpArg&) { setScheme(ControlScheme::Tilt); })
        .op("UseSteeringWheel", ArgKind::None,
            [](VehicleControls&, const OpArg&) { setScheme(ControlScheme::SteeringWheel); })
        .op("HoldGas", &VehicleControls::setGas)
        .op("HoldBrake", &VehicleControls::setBrake)
        .op("HoldLeft", &VehicleControls::setLeft)
        .op("HoldRight", &VehicleControls::setRight);
}

}  // namespace bw
