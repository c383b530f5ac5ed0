/*
 * Adds the four service components to the registry, each under a string equal to its class name,
 * including the unusual capital B of FireBaseInitializer.
 */
#include "services/ServicesComponents.h"

#include "services/FireBaseInitializer.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/FirebaseRemoteConfigHandler.h"

namespace bw {

void registerServicesComponents(ComponentRegistry& r) {
    r.add<FireBaseInitializer>("FireBaseInitializer");
    r.add<FirebaseAnalyticsHandler>("FirebaseAnalyticsHandler");
    r.add<GameAnalyticsInitializer>("GameAnalyticsInitializer");
    r.add<FirebaseRemoteConfigHandler>("FirebaseRemoteConfigHandler");
}

}  // namespace bw
