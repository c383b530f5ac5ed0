/*
 * Gathers keys, pad and on-screen controls into one VehicleInput each frame and hands it to the
 * bus. The scheme, the on-screen permission and the steering sensitivity are shared by every
 * instance, while the pressed buttons live in a small state object that each instance shares with
 * its pointer callbacks. An update first brings the visible controls into line with the scheme,
 * then handles the lamp switches, and only then reads the driving input, which is held back while
 * the autopilot is engaged. Enabling claims the arrow keys for driving and disabling gives them
 * back.
 */
#include "platform/vehicle/VehicleControls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Widgets.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/vehicle/BusVehicle.h"
#include "platform/vehicle/SteeringWheel.h"

namespace bw {

namespace {

// Statics inside functions are set up on first use, so these settings do not depend on the order
// in which source files are initialised.
ControlScheme& currentScheme() {
    static ControlScheme s = ControlScheme::TouchButtons;
    return s;
}
bool& onScreenAllowed() {
    static bool allowed = true;
    return allowed;
}
float& steeringSensitivity() {
    static float s = 1;
    return s;
}

// Presses and releases of an on-screen button set one flag of the shared state.
void hook(const ObjectRef& button, std::shared_ptr<VehicleControls::Held> held,
          bool VehicleControls::Held::*flag) {
    // The callbacks hold a share of the state rather than the component, so a button that outlives
    // the component still writes to valid memory. A missing button or receiver is passed over.
    Object* o = button.get();
    auto* receiver = o ? o->getComponent<PointerEventReceiver>() : nullptr;
    if (!receiver) return;
    receiver->addEntry(PointerEventType::PointerDown, [held, flag] { (*held).*flag = true; });
    receiver->addEntry(PointerEventType::PointerUp, [held, flag] { (*held).*flag = false; });
}

constexpr KeyCode kPadA = KeyCode::JoystickButton0;
constexpr KeyCode kPadY = KeyCode(int(KeyCode::JoystickButton0) + 3);
constexpr KeyCode kPadLeftBumper = KeyCode(int(KeyCode::JoystickButton0) + 9);
constexpr KeyCode kPadRightBumper = KeyCode(int(KeyCode::JoystickButton0) + 10);

void showIf(const ObjectRef& ref, bool on) {
    if (Object* o = ref.get(); o && o->activeSelf() != on) o->setActive(on);
}

// Subtracts the zone instead of just cutting it out, so the value grows from 0 at the edge without
// a jump: with zone 0.04, 0.05 gives 0.01.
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
    onScreenAllowed() = true;
}
void VehicleControls::setOnScreenControls(bool allowed) {
    onScreenAllowed() = allowed;
}
bool VehicleControls::onScreenControls() {
    return onScreenAllowed();
}
// Keys and pads drive without the on-screen controls; a touch or a click on the scene brings
// them back.
bool VehicleControls::touchControlsWanted() {
    if (!onScreenAllowed()) return false;
    InputDevice d = Input::lastDevice();
    return d != InputDevice::Keyboard && d != InputDevice::Gamepad;
}
void VehicleControls::setSteeringSensitivity(float s) {
    // NaN would pass through clamp, so values that are not finite fall back to 1.
    steeringSensitivity() = std::isfinite(s) ? std::clamp(s, 0.25f, 2.0f) : 1.0f;
}

void VehicleControls::awake() {
    // Hooked here and not in onEnable, which can run many times and would add the entries again.
    // The callbacks keep this very state object, so held_ has to be cleared in place, never
    // pointed at a new one.
    hook(leftButton, held_, &Held::left);
    hook(rightButton, held_, &Held::right);
    hook(gasButton, held_, &Held::gas);
    hook(brakeButton, held_, &Held::brake);
}

void VehicleControls::onEnable() {
    // The flag pairs each claim with one release, whatever the order of calls.
    if (!claimsArrows_) Input::claimArrowsForDriving(true);
    claimsArrows_ = true;
    // Forces showScheme() past its early return, since the scheme may have changed while this
    // object was disabled.
    schemeShown_ = false;
    showScheme();
}

void VehicleControls::onDisable() {
    if (claimsArrows_) Input::claimArrowsForDriving(false);
    claimsArrows_ = false;
    *held_ = Held{};
    BusVehicle* bus = target();
    // Lets go of the pedals and wheel, or the bus would be left with the last input sent. An
    // engaged autopilot keeps its own input.
    if (bus && !bus->autopilotEngaged()) bus->setInput(VehicleInput{});
    last_ = VehicleInput{};
}

BusVehicle* VehicleControls::target() const {
    if (vehicle) return vehicle.get();
    return BusVehicle::active();
}

void VehicleControls::showScheme() {
    ControlScheme s = currentScheme();
    bool onScreen = touchControlsWanted();
    if (schemeShown_ && s == shown_ && onScreen == onScreenShown_) return;
    shown_ = s;
    onScreenShown_ = onScreen;
    schemeShown_ = true;
    showIf(touchButtons, onScreen && s == ControlScheme::TouchButtons);
    showIf(tiltPanel, onScreen && s == ControlScheme::Tilt);
    showIf(wheelPanel, onScreen && s == ControlScheme::SteeringWheel);
    showIf(gasButton, onScreen);
    showIf(brakeButton, onScreen);
    // A button hidden under a finger cannot be relied on to report its release, so its flag is
    // dropped here. Gas and brake serve every scheme and are dropped only when all on-screen
    // controls hide.
    if (s != ControlScheme::TouchButtons || !onScreen) held_->left = held_->right = false;
    if (!onScreen) held_->gas = held_->brake = false;
}

VehicleInput VehicleControls::read() const {
    VehicleInput in;
    // Keyboard and gamepad, whatever the scheme.
    float vertical = Input::getAxisRaw("Vertical");
    // The strongest source wins. One axis serves both pedals: vertical -0.6 gives throttle 0 and
    // brake 0.6, while the two triggers can press both at once.
    in.throttle = std::max({0.0f, vertical, Input::gamepadAxis(GamepadAxis::RightTrigger)});
    in.brake = std::max({0.0f, -vertical, Input::gamepadAxis(GamepadAxis::LeftTrigger)});
    // At sensitivity 2 half a stick already gives full lock; at 0.5 a full push gives half.
    float keySteer =
        std::clamp(Input::getAxisRaw("Horizontal") * steeringSensitivity(), -1.0f, 1.0f);
    in.handbrake = KeyBindings::held(Action::Handbrake) || Input::getKey(kPadA);

    if (held_->gas) in.throttle = 1;
    if (held_->brake) in.brake = 1;
    float screenSteer = 0;
    switch (currentScheme()) {
        case ControlScheme::TouchButtons:
            // Both buttons held cancel out.
            screenSteer = (held_->right ? 1.0f : 0.0f) - (held_->left ? 1.0f : 0.0f);
            break;
        case ControlScheme::Tilt:
            // With the default tuning a tilt of 0.24 g gives (0.24 - 0.04) * 2.2 = 0.44, and full
            // lock comes at about 0.49 g.
            screenSteer = std::clamp(
                deadZone(Input::acceleration().x, tiltDeadZone) * tiltSensitivity, -1.0f, 1.0f);
            break;
        case ControlScheme::SteeringWheel:
            if (SteeringWheel* w = steeringWheel.get()) screenSteer = w->steer();
            break;
    }
    // The larger deflection wins and the two are never added: 0.44 on screen against -1 on the
    // keys gives -1. On a tie the keys win.
    in.steer = std::abs(screenSteer) > std::abs(keySteer) ? screenSteer : keySteer;
    return in;
}

void VehicleControls::update() {
    // Has to come before read(), as it clears the flags of buttons that have just been hidden.
    showScheme();
    BusVehicle* bus = target();
    if (!bus) return;
    // Desktop extras: the indicator and headlight keys (Q, E, L at first) and pad buttons.
    if (KeyBindings::pressed(Action::IndicatorLeft) || Input::getKeyDown(kPadLeftBumper))
        bus->toggleIndicators(IndicatorState::Left);
    if (KeyBindings::pressed(Action::IndicatorRight) || Input::getKeyDown(kPadRightBumper))
        bus->toggleIndicators(IndicatorState::Right);
    if (KeyBindings::pressed(Action::Headlights) || Input::getKeyDown(kPadY))
        bus->toggleHeadlights();
    // Placed after the switches, so indicators and headlights still answer under the autopilot.
    // last_ then keeps the last input the player gave.
    if (bus->autopilotEngaged()) return;
    // While the bus awaits its start it is sent a neutral input, so a pedal already held does
    // nothing yet.
    last_ = bus->awaitingStart() ? VehicleInput{} : read();
    bus->setInput(last_);
}

// The setters write the same flags as the pointer callbacks, so the latest write counts.
// showScheme() clears flags only when something changes, so one set while the controls are hidden
// stays set.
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
    // The three Use operations ignore the instance they are called on and change the scheme for
    // the whole game; the Hold ones act on this instance alone.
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
