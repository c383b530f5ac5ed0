#pragma once
// The route guide on the heads-up display: the distance to the next stop and a small
// map of the level's route, with the bus, the stops and the next stop marked.
//
// The route is the level content's `Route` (children `Leg1`, `Leg2`, ... in order, each leg's
// children its waypoints, the last one at that leg's stop). The next stop is the end of the
// first leg whose stop the bus has not yet reached; a stop counts as reached once the bus's
// origin has come within `reachRadius` of it, in order, as the stop routine parks the bus on
// the stop's marker. The map is turned so that the way the route sets off points up.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

class RouteGuide : public Component {
  public:
    ObjectRef distanceText;  // a Text: "Next stop 240 m", "Final stop 80 m", "Route complete"
    ObjectRef map;           // the map panel (a RectTransform); the guide draws inside it
    ObjectRef route;         // empty: Levels/Level<selected>/Route
    ObjectRef bus;           // empty: the active player vehicle
    // Scene paths read each frame: the guide shows only while `showWith` is shown (empty:
    // always) and none of `hideWith` is; paths, not references, as they lie in other parts.
    ObjectRef panel;  // what is shown and hidden (empty: nothing is)
    std::string showWith;
    std::vector<std::string> hideWith;
    int dotCount = 56;      // dots that draw the route line
    float reachRadius = 6;  // metres from a stop's marker that count as reaching it
    float margin = 12;      // canvas units kept free round the map's edge
    Color routeColor{1, 1, 1, 0.75f};
    Color doneColor{1, 1, 1, 0.25f};
    Color stopColor{0.35f, 0.75f, 1, 1};
    Color nextColor{1, 0.3f, 0.2f, 1};
    Color busColor{1, 0.85f, 0.1f, 1};

    void update() override;
    static void reflect(ClassBuilder<RouteGuide>& c);

    // What the guide worked out on its last frame (tests and scripts read these).
    int nextStop() const { return next_; }  // 0-based leg index; == stopCount() when done
    int stopCount() const { return int(legs_.size()); }
    float metresToNextStop() const { return metres_; }
    static std::string distanceLabel(float metres, bool finalStop);

  private:
    struct Leg {
        std::vector<Vec3> points;  // the previous stop (or the start), then the waypoints
    };
    bool readRoute();
    void buildMap();
    Vec2 toMap(const Vec3& p) const;
    Vec2 flat(const Vec3& p) const;  // on the ground, turned so the route sets off upwards
    Object* place(const std::string& name, Object* parent, Vec2 at, float size, Color c);
    bool wanted() const;
    float remainingOnLeg(const Leg& leg, const Vec3& at) const;

    Object* routeRoot_ = nullptr;
    std::vector<Leg> legs_;
    std::vector<float> dotAt_;  // along-route distance of each dot
    std::vector<float> legStartAt_;
    float routeLength_ = 0;
    Vec2 min_{0, 0}, max_{0, 0};
    float scale_ = 1;
    Vec2 up_{0, -1};  // the route's first heading on the ground (x, z)
    Vec2 mapSize_{200, 200};
    int next_ = 0;
    float metres_ = 0;
    int shownNext_ = -1;
};

}  // namespace bw
