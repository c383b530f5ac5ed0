#pragma once
// The player's controls: reads the keyboard (arrows or WASD, space for the handbrake; Q and
// E for the indicators, L for the headlights) and a gamepad at all times, plus the on-screen scheme
// the game has chosen, and feeds the active bus. It sits on the controls object of the interface;
// hiding that object takes the player's hands off the bus.
//
// Schemes (one setter for the whole game; every controls object follows it):
//   TouchButtons   steer-left and steer-right buttons
//   Tilt           steering by tilting the device
//   SteeringWheel  an on-screen wheel to grab and turn
// The accelerator and brake buttons show in every scheme. While the player drives with keys or
// a gamepad the on-screen controls hide; the first touch or click shows them again. The
// gamepad: left stick steers, right trigger accelerates, left trigger brakes, A handbrake,
// bumpers indicators, Y headlights.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/vehicle/VehicleInput.h"

namespace bw {

class BusVehicle;
class SteeringWheel;

enum class ControlScheme { TouchButtons = 0, Tilt = 1, SteeringWheel = 2 };

class VehicleControls : public Component {
  public:
    static ControlScheme scheme();
    // Choosing a scheme also lets the on-screen controls show again.
    static void setScheme(ControlScheme scheme);
    // false: keys and pads only, the on-screen controls never show (the settings' keyboard
    // and gamepad schemes).
    static void setOnScreenControls(bool allowed);
    static bool onScreenControls();
    // Whether the on-screen controls are wanted now: allowed, and the last device used was
    // not the keyboard or a gamepad (DeviceLayout lays the rest of the interface out by it).
    static bool touchControlsWanted();
    // Scales the steering of keys and sticks (0.25 .. 2; 1 as the bus is tuned).
    static void setSteeringSensitivity(float s);

    Ref<BusVehicle> vehicle;  // empty: the active player vehicle
    ObjectRef touchButtons;   // shown with TouchButtons (holds the left and right buttons)
    ObjectRef tiltPanel;      // shown with Tilt
    ObjectRef wheelPanel;     // shown with SteeringWheel
    Ref<SteeringWheel> steeringWheel;
    // Objects with a PointerEventReceiver: held while pressed.
    ObjectRef leftButton, rightButton, gasButton, brakeButton;
    float tiltSensitivity = 2.2f;  // steer per g of sideways tilt
    float tiltDeadZone = 0.04f;

    const VehicleInput& lastInput() const { return last_; }
    // For scripts and tests: hold or let go of an on-screen button.
    void setGas(bool held);
    void setBrake(bool held);
    void setLeft(bool held);
    void setRight(bool held);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void reflect(ClassBuilder<VehicleControls>& c);

    struct Held {
        bool left = false, right = false, gas = false, brake = false;
    };

  private:
    BusVehicle* target() const;
    void showScheme();
    VehicleInput read() const;
    std::shared_ptr<Held> held_ = std::make_shared<Held>();
    ControlScheme shown_ = ControlScheme::TouchButtons;
    bool schemeShown_ = false;
    bool onScreenShown_ = true;
    bool claimsArrows_ = false;
    VehicleInput last_;
};

}  // namespace bw
