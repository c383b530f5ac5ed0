#include "services/FireBaseInitializer.h"

#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "services/FirebaseAnalyticsHandler.h"

namespace bw {

void FireBaseInitializer::awake() {
    if (Instance) return;
    Instance = self<FireBaseInitializer>();
    if (!gameObject()->parent()) gameObject()->world().keepAlive(gameObject());
    std::weak_ptr<FireBaseInitializer> weak = Instance;
    backend().checkAndFixDependencies([weak](DependencyStatus status) {
        auto self = weak.lock();
        if (!self) return;
        self->_dependencyStatus = status;
        if (status == DependencyStatus::Available) {
            self->_firebaseInitialized = true;
            if (FirebaseAnalyticsHandler::Instance) {
                FirebaseAnalyticsHandler::Instance->InitializeFirebase_Analytics();
            }
        } else {
            logError("Could not resolve all Firebase dependencies: " +
                     std::string(dependencyStatusName(status)));
        }
    });
}

void GameAnalyticsInitializer::start() {
    backend().gameAnalytics().initialize();
}

}  // namespace bw
