#pragma once
// Runs the backend's dependency check once at launch and, when the backend is usable,
// switches the analytics logger on. It also tells the backend, from launch on and whenever
// the player's consent answer changes, whether analytics may leave the machine: not while the
// player has declined consent.
#include <memory>

#include "platform/backend/DependencyCheck.h"
#include "platform/core/Registry.h"

namespace bw {

class FireBaseInitializer : public Component {
  public:
    static inline std::shared_ptr<FireBaseInitializer> Instance;
    DependencyStatus _dependencyStatus = DependencyStatus(7);  // unavailable (other) until told
    bool _firebaseInitialized = false;

    void awake() override;
    void update() override;
    static void reflect(ClassBuilder<FireBaseInitializer>&) {}

  private:
    void relayConsent();
    int sharingRelayed_ = -1;  // -1 not yet told, else whether sharing was allowed
};

// Starts the game-analytics service when it first becomes active.
class GameAnalyticsInitializer : public Component {
  public:
    void start() override;
};

}  // namespace bw
