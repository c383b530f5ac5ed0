#pragma once
// The bus: a Bullet raycast vehicle under the Rigidbody of the same object, tuned like a
// heavy city bus. It reads a VehicleInput (from the player's controls or the autopilot) and
// turns it into drive, brakes and steering on each physics step, adding what the raycast
// vehicle lacks: rolling resistance, air drag, anti-roll bars, a speed-dependent steering
// limit and Ackermann steering.
//
// Switches the game uses:
//   canControl     off: input is ignored and the bus brakes to a stop and holds
//   engineRunning  off: no drive torque (brakes and steering still work); the engine sound stops
//   indicators     off / left / right; the lamps blink and the tick plays
//   headlights     an object the game shows and hides (setHeadlights does the same)
// One bus is the active player vehicle (active()): the last enabled one that says it is.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/vehicle/DriveTrain.h"
#include "platform/vehicle/VehicleInput.h"

namespace bw {

class Rigidbody;

enum class IndicatorState { Off = 0, Left = 1, Right = 2 };

struct WheelSpec {
    ObjectRef wheel;     // its pivot: the wheel centre at rest; turned and spun by the bus
    bool steer = false;  // front axle
    bool drive = false;  // driven axle
    static void reflect(RecordBuilder<WheelSpec>& r) {
        r.field("wheel", &WheelSpec::wheel)
            .field("steer", &WheelSpec::steer)
            .field("drive", &WheelSpec::drive);
    }
};

class BusVehicle : public Component {
  public:
    BusVehicle();
    ~BusVehicle() override;

    // --- the game's switches ---------------------------------------------------------------
    static BusVehicle* active();  // the active player vehicle, nullptr when there is none
    bool canControl() const { return canControl_; }
    void setCanControl(bool on) { canControl_ = on; }
    bool engineRunning() const { return engineRunning_; }
    void setEngineRunning(bool on);
    // While the level waits for the player to press its start button: the player's keys and
    // on-screen controls do not drive, the engine is silent, the read-out says "ENGINE OFF"
    // and the time does not count as driving. An autopilot (scripts) still drives.
    bool awaitingStart() const { return awaitingStart_; }
    void setAwaitingStart(bool on) { awaitingStart_ = on; }
    // Game seconds the engine has run in this bus's life: how long the player has been
    // driving (a pause, the engine off at the pump, time held under an ad do not count).
    double engineSeconds() const { return engineSeconds_; }
    IndicatorState indicators() const { return indicators_; }
    void setIndicators(IndicatorState state);
    void toggleIndicators(IndicatorState side);           // that side on, or off when it is on
    bool indicatorLampsLit() const { return lampsLit_; }  // the blink phase
    void setHeadlights(bool on);
    bool headlightsOn() const;
    void toggleHeadlights() { setHeadlights(!headlightsOn()); }
    // The door brake: while a door stands open the accelerator does nothing and the brakes
    // hold the bus, as a real bus's door interlock does. The game says when its doors open.
    bool doorsOpen() const { return doorsOpen_; }
    void setDoorsOpen(bool open);  // plays doorAudio when it changes
    // The parking brake: no drive, the rear wheels held, until it is let off.
    bool parkingBrake() const { return parkingBrake_; }
    void setParkingBrake(bool on) { parkingBrake_ = on; }
    bool braking() const { return braking_; }  // the brake lights are lit

    // --- driving ----------------------------------------------------------------------------
    void setInput(const VehicleInput& input) { input_ = input; }
    const VehicleInput& input() const { return input_; }
    // While an autopilot drives, the player's controls leave the input alone.
    void setAutopilotEngaged(bool on) { autopilotEngaged_ = on; }
    bool autopilotEngaged() const { return autopilotEngaged_; }
    // Puts the bus at a pose, standing still, wheels settled.
    void resetTo(const Vec3& position, const Quat& rotation);

    // --- what the bus is doing --------------------------------------------------------------
    float speed() const;  // m/s along the bus, negative backing up
    float speedKmh() const { return speed() * 3.6f; }
    int gear() const { return driveTrain_.gear(); }
    float engineRpm() const { return driveTrain_.rpm(); }
    float steerAngle() const { return steerAngle_; }  // degrees of the average front wheel, + right
    float steerLimit(float speed) const;              // degrees allowed at that speed
    float steerRateAt(float speed) const;             // degrees per second at that speed
    float wheelbase() const { return wheelbase_; }
    float rearAxleZ() const { return rearAxleZ_; }  // the (middle) rear axle, in the bus's frame
    int wheelCount() const { return int(wheels.size()); }
    int wheelsOnGround() const;
    // Where wheel i's ray meets the ground, in world coordinates; false when it is in the air
    // (or the bus is not simulated). A kerb shows as this point climbing a step.
    bool wheelContact(int i, Vec3& point) const;
    bool simulated() const;  // the raycast vehicle is running

    // --- tuning (scene fields) --------------------------------------------------------------
    std::vector<WheelSpec> wheels;
    float wheelRadius = 0.5f;
    float suspensionRestLength = 0.3f;
    float suspensionStiffness = 22;  // per unit of the bus's mass: ~12 cm sag under its weight
    float dampingCompression = 3.5f;
    float dampingRelaxation = 4.8f;
    float maxSuspensionTravel = 0.25f;
    float tyreGrip = 1.3f;             // friction slip
    float rollInfluence = 0.12f;       // how much of the side force may lean the bus (1: all)
    float antiRollStiffness = 180000;  // newtons per metre of left-right suspension difference
    DriveTrainTuning driveTrain;
    float topSpeed = 25;  // m/s (90 km/h): the governor
    float reverseTopSpeed = 5;
    float brakeForce = 90000;  // newtons at full pedal, all wheels together
    float handbrakeForce = 60000;
    float rollingResistance = 0.012f;  // of the bus's weight
    float dragArea = 4.8f;             // drag coefficient times frontal area, m²
    float maxSteerAngle = 38;          // degrees at a standstill
    float highSpeedSteerAngle = 9;     // degrees at steerLimitSpeed and above
    float steerLimitSpeed = 22;        // m/s
    float steerRate = 110;             // degrees per second the wheels can turn, standing
    float highSpeedSteerRate = 45;     // degrees per second at steerLimitSpeed and above
    bool isPlayerVehicle = true;
    std::vector<ObjectRef> leftIndicators;
    std::vector<ObjectRef> rightIndicators;
    float blinkInterval = 0.4f;  // seconds lit, then seconds dark
    ObjectRef headlights;
    std::vector<ObjectRef> brakeLights;
    Ref<AudioSource> engineAudio;
    Ref<AudioSource> indicatorAudio;
    Ref<AudioSource> brakeAudio;  // played as the bus pulls up from speed
    Ref<AudioSource> doorAudio;   // played as the doors open and close

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;
    static void reflect(ClassBuilder<BusVehicle>& c);

    struct Sim;  // the Bullet side, in BusVehicle.cpp

  private:
    void joinPhysics();
    bool ensureSimulated();
    void dropSimulation();
    void preStep(double dt);
    void applyDrive(float dt);
    void applySteering(const VehicleInput& in, float v, float dt);
    void applyResistances(float v);
    void applyAntiRoll();
    void updateWheelVisuals();
    void updateIndicators(float dt);
    void updateLamps();
    void updateEngineSound();
    void updateBrakeSound();
    void measureAxles();

    VehicleInput input_;
    bool canControl_ = true;
    bool engineRunning_ = true;
    bool awaitingStart_ = false;
    double engineSeconds_ = 0;
    bool autopilotEngaged_ = false;
    bool doorsOpen_ = false;
    bool parkingBrake_ = false;
    bool brakeSquealArmed_ = false;
    IndicatorState indicators_ = IndicatorState::Off;
    bool lampsLit_ = false;
    float blinkTimer_ = 0;
    float steerAngle_ = 0;
    float wheelbase_ = 6;
    float track_ = 2.1f;
    float rearAxleZ_ = 0;
    bool braking_ = false;
    int direction_ = 1;  // the way the gearbox drives: +1 forward, -1 reverse
    float brakeHeldStill_ = 0;
    DriveTrain driveTrain_;
    std::vector<Vec3> restCentres_;  // wheel centres at rest, in the bus's frame
    std::unique_ptr<Sim> sim_;
    int preStepId_ = 0;
};

}  // namespace bw
