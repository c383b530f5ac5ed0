/*
 * Starts analytics once the back end's dependency check succeeds, and keeps data sharing in line
 * with the player's consent. The first instance relays consent before it asks for the check and
 * again on each update, so an answer changed during play gets through.
 */
#include "services/FireBaseInitializer.h"

#include "platform/ads_sdk/Consent.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "services/FirebaseAnalyticsHandler.h"

namespace bw {

void FireBaseInitializer::awake() {
    // A later instance stays idle: update tests for Instance as well.
    if (Instance) return;
    Instance = self<FireBaseInitializer>();
    if (!gameObject()->parent()) gameObject()->world().keepAlive(gameObject());
    relayConsent();
    // The answer may come after this object is gone; the weak pointer then lets it drop.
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

void FireBaseInitializer::update() {
    if (Instance.get() == this) relayConsent();
}

// The consent form's "Do not consent" is remembered as an answer without personalised ads:
// that is the player declining, and nothing of theirs is sent while it stands.
void FireBaseInitializer::relayConsent() {
    const bool declined = ConsentInformation::consentStatus() == ConsentStatus::Obtained &&
                          !ConsentInformation::personalisedAds();
    const int sharing = declined ? 0 : 1;
    // Called on each update, so only a change reaches the back end.
    if (sharing == sharingRelayed_) return;
    sharingRelayed_ = sharing;
    backend().setAnalyticsSharing(!declined);
}

void GameAnalyticsInitializer::start() {
    backend().gameAnalytics().initialize();
}

}  // namespace bw
