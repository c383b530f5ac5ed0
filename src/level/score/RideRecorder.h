#pragma once
// Records the level's ride for the grader (RideRules.h): on every physics step, where the bus
// is, how fast it goes, its indicators and whether it is being driven; and the moments that
// count (the door opened, a wheel climbing a kerb, the body touching something solid, a stop
// reached, a boarding ended). It stops when the level ends. The level's plan (its stops,
// turns, speed limit and timetable) comes from the level file of the played level.
//
// Other parts of the level report what the physics cannot see for them (a car of the traffic
// driving into the bus) through reportCollision.
#include <memory>
#include <string>
#include <vector>

#include "content/levels/RouteLine.h"
#include "level/score/RideRecord.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class BusVehicle;

class RideRecorder : public Component {
  public:
    static inline std::shared_ptr<RideRecorder> Instance;

    std::string levelFormat = "Levels/Level%d";  // %d: the level number; carries LevelBuilder
    float kerbMargin = 0.15f;      // metres past the kerb line a wheel's ground point must be
    float defaultSpeedLimit = 50;  // km/h, for a level file without "speedLimit"
    ObjectRef driveHud;            // the dashboard read-outs (DriveHud), told the level's limit

    // A collision of the active bus with something (another vehicle, a pedestrian) that the
    // caller saw; counted with the ones the physics reports. Does nothing without a recorder
    // or once the level has ended.
    static void reportCollision(const std::string& what);
    void noteCollision(const std::string& what);

    const score::Ride& ride() const { return ride_; }
    bool recording() const { return !ended_; }
    bool hasCourse() const { return courseReady_; }
    // Builds the plan from the played level's file now (the first step does it otherwise).
    bool prepareCourse();
    // The stop the bus is driving to (stops reached so far).
    int leg() const { return leg_; }

    void awake() override;
    void fixedUpdate() override;
    static void reflect(ClassBuilder<RideRecorder>& c);

  private:
    void sample(BusVehicle& bus);
    void watchDoor(BusVehicle& bus, float speed);
    void watchWheels(BusVehicle& bus, float speed);
    void watchContacts(BusVehicle& bus, float speed);
    void watchStops(const score::RideSample& s, bool frozen);
    float routeAtOf(const Vec3& p);

    score::Ride ride_;
    bool courseReady_ = false;
    bool ended_ = false;
    double t_ = 0;
    int leg_ = 0;
    bool boardingSeen_ = false;  // "Check" went to 1 at the stop just reached
    std::vector<float> routeSamples_;
    std::vector<Vec3> routePoints_;
    float routeAt_ = 0;
    bool routeKnown_ = false;
    levels::RouteLine route_;
    float halfWidth_ = 4;
    std::vector<float> junctions_;  // where side streets open the kerbs, along the route
    ObjectRef levelRoot_;
    std::vector<bool> wheelDown_;  // each wheel over the kerb line
    std::vector<const void*> touching_;
    std::string doorState_;
    float doorTime_ = 0;
};

}  // namespace bw
