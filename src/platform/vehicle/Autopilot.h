#pragma once
// A driver for the bus: follows a path of waypoints at a target speed, slows for the corners
// and stops at the path's end within half a metre, all through the same VehicleInput a
// player's controls fill. It drives the tests, the drive-to and drive-path script commands
// and the menu's attract mode.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/vehicle/BusVehicle.h"
#include "platform/vehicle/PathFollower.h"
#include "platform/vehicle/VehicleInput.h"

namespace bw {

class Autopilot : public Component {
  public:
    enum class State { Idle, Driving, Stopping, Arrived };

    // Scene fields.
    Ref<BusVehicle> vehicle;  // empty: the bus on this object, else the active player vehicle
    ObjectRef path;           // its children, in order, are the waypoints
    float targetSpeed = 8;    // m/s
    float arriveRadius = 0.5f;
    float lateralAccel = 1.6f;  // m/s² allowed in corners
    float brakeDecel = 1.2f;    // m/s² planned when slowing down
    float lookAheadMin = 5;
    float lookAheadPerSpeed = 0.7f;  // extra metres of look-ahead per m/s
    bool driveOnStart = false;       // start along path when the component starts
    bool loop = false;               // go round the path again instead of stopping
    // Passengers' comfort: the speed it aims for rises at most this fast, and the pedals move
    // at most this much a second, so it sets off and changes gear without a jolt.
    float accelLimit = 1.0f;  // m/s²
    float pedalRate = 0.8f;   // of full travel per second
    // Indicators, as a bus driver sets them: toward a turn of at least indicateTurn degrees
    // within indicateAhead metres, and, setting off from a standstill, toward pullOutSide
    // (1 left, 2 right, 0 none) for the first pullOutDistance metres.
    bool useIndicators = true;
    float indicateAhead = 45;
    float indicateTurn = 30;
    int pullOutSide = 1;
    float pullOutDistance = 15;

    // Drives through points (from where the bus is now) and stops at the last one.
    void drivePath(std::vector<Vec3> points);
    void drivePath(const Object& pathRoot);  // its children's positions
    void driveTo(const Vec3& point);
    void stop();  // hands the bus back to the player's controls

    State state() const { return state_; }
    bool driving() const { return state_ == State::Driving || state_ == State::Stopping; }
    bool arrived() const { return state_ == State::Arrived; }
    Vec3 goal() const;
    float distanceToGoal() const;  // on the ground, from the bus's origin
    BusVehicle* bus() const;
    const VehicleInput& lastInput() const { return last_; }

    // The autopilot of that bus: the one on its object, added when there is none.
    static Autopilot* forVehicle(BusVehicle& bus);

    // What stands in the bus's way (a car ahead, people on a zebra): given the path ahead of
    // the bus (from its middle on, a point every 2 m), the metres it may still go before it
    // must stand. Every autopilot keeps short of it; an empty probe (the default) sees a clear
    // road. Whoever sets one clears it before it goes away.
    using RoadAhead = std::function<float(const BusVehicle& bus, const std::vector<Vec3>& path)>;
    static void setRoadAhead(RoadAhead probe);
    bool yielding() const { return yielding_; }  // held by what the probe saw

    void start() override;
    void fixedUpdate() override;
    void onDisable() override;
    static void reflect(ClassBuilder<Autopilot>& c);

  private:
    void engage(bool on);
    VehicleInput steerAndPace(BusVehicle& bus);
    void signal(BusVehicle& bus);
    void setSignal(BusVehicle& bus, IndicatorState want);
    PathFollower follower_;
    std::vector<Vec3> waypoints_;  // as given, for loops
    State state_ = State::Idle;
    float speedIntegral_ = 0;
    float reference_ = 0;  // the speed aimed for now, rising toward the wanted one
    float throttle_ = 0, brake_ = 0;
    bool pullingOut_ = false;
    Vec3 setOffFrom_{0};
    IndicatorState signal_ = IndicatorState::Off;  // what this autopilot set
    VehicleInput last_;
    bool yielding_ = false;
    float roomAhead(BusVehicle& bus) const;
};

}  // namespace bw
