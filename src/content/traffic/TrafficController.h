#pragma once
// The traffic of the level being played (the `Traffic` root of the level scene, prefab
// level_traffic): once the level set-up shows a level, its traffic rule (docs/levels.md
// "Traffic") is simulated on the level's lane graph each physics step, at the density the
// player set (TrafficDensity.h), and drawn as cars and people under Traffic/Cars and
// Traffic/People. Each car is a kinematic body whose collider is switched on only near the
// bus. The autopilot is told what stands in the bus's way (Autopilot::setRoadAhead).
//
// What the bus touches is counted: collisions() (also TrafficController::Instance) holds the
// bus's collisions with cars and with people in this level so far, for whoever grades a ride.
#include <map>
#include <memory>

#include "content/traffic/LaneGraph.h"
#include "content/traffic/TrafficSim.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

class TrafficController : public Component {
  public:
    static inline std::shared_ptr<TrafficController> Instance;

    int maxCars = 60;          // alive at once
    int maxPedestrians = 60;   // alive at once
    float colliderRange = 25;  // metres from the bus within which a car is solid

    // The bus's collisions in the level being played; zeros with no traffic.
    static traffic::TrafficCounts collisions();
    traffic::TrafficSim* sim() const { return sim_.get(); }
    int level() const { return level_; }
    // Starts the street again from a rule of the caller's (benchmarks, tests): the level's
    // lanes, the cars and people of that rule at that density. False with no level shown.
    bool restart(const levels::TrafficRule& rule, float density);

    void awake() override;
    void update() override;
    void fixedUpdate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void reflect(ClassBuilder<TrafficController>& c);

  private:
    bool setUp();
    void paintCrossings(const levels::LevelSpec& spec);
    traffic::BusState busState() const;
    void syncCars(const traffic::BusState& bus);
    void syncWalkers();
    void report();
    void installProbe();

    std::unique_ptr<levels::LevelSpec> spec_;
    std::unique_ptr<traffic::LaneGraph> graph_;
    std::unique_ptr<traffic::TrafficSim> sim_;
    std::map<int, ObjectRef> cars_, walkers_;
    ObjectRef carsRoot_, walkersRoot_;
    traffic::TrafficCounts reported_;
    bool tried_ = false;
    int level_ = 0;
};

}  // namespace bw
