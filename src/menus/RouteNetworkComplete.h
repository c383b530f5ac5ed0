#pragma once
// The level map's end state. Once the last level is completed too ("RouteComplete", or that
// level's stars: shell/RouteKeys.h, shell/StarKeys.h), its button gets the tick the other
// completed levels have instead of the next-level ring, and `banner` ("Route network
// complete") shows. It reads the store when the map starts, as LevelsLockManager does, and
// keeps the marks that one set for every other level.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class RouteNetworkComplete : public Component {
  public:
    ObjectRef map;     // the object with LevelsLockManager (empty: this one)
    ObjectRef banner;  // shown once every level is completed

    // Whether the last level of the map counts as completed (as last read).
    bool lastLevelDone() const { return done_; }
    bool networkComplete() const { return complete_; }

    void start() override;
    void lateUpdate() override;
    static void reflect(ClassBuilder<RouteNetworkComplete>& c);

  private:
    void read();
    void apply();
    bool read_ = false, done_ = false, complete_ = false;
};

}  // namespace bw
