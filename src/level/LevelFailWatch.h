#pragma once
// What loses a level: the bus falling off the world, lying turned over, standing far off
// the level's route for a while, hitting a pedestrian, or crashing into carCrashes cars
// (the traffic's counts, TrafficController::collisions()). It calls `GameManager::LevelFail` once,
// and only while the player drives (not at a stop, in the pause or after the level has ended).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class LevelFailWatch : public Component {
  public:
    float fallBelow = -20;                             // metres: the bus is under the world
    float turnedOverSeconds = 3;                       // on its side or roof this long
    float offRouteDistance = 35;                       // metres from the nearest part of the route
    float offRouteSeconds = 12;                        // that far off this long
    int carCrashes = 3;                                // cars hit that lose the level (0: never)
    std::string routeFormat = "Levels/Level%d/Route";  // %d: the level number
    Ref<Text> reasonText;                              // the fail panel's line saying why

    // Why the level was lost ("" while it is not).
    const std::string& reason() const { return reason_; }
    float distanceFromRoute(const Vec3& p) const;  // metres on the ground; -1 with no route
    void reloadRoute();  // reads the route again (its objects are built with the scene)

    void start() override;
    void update() override;
    static void reflect(ClassBuilder<LevelFailWatch>& c);

  private:
    void failWith(const std::string& why);
    std::vector<Vec3> route_;
    float turnedOver_ = 0;
    float offRoute_ = 0;
    std::string reason_;
};

}  // namespace bw
