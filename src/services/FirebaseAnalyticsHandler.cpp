/*
 * Sends named events to the backend's analytics, but only after InitializeFirebase_Analytics has
 * set isInitialized; until then each logging form returns without a message. The first live
 * component holds the static Instance, and a later one has itself destroyed. Status lines reach
 * the log only in debug mode.
 */
#include "services/FirebaseAnalyticsHandler.h"

#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "services/SharedAdFlags.h"

namespace bw {

void FirebaseAnalyticsHandler::awake() {
    // A shared pointer can still be set after its component was destroyed, so both tests are
    // needed: a destroyed logger gives up its place to the new one.
    if (Instance && !Instance->destroyed()) {
        gameObject()->world().destroy(this);  // one logger per run; the first one stays
        return;
    }
    Instance = self<FirebaseAnalyticsHandler>();
}

void FirebaseAnalyticsHandler::PrintStatus(const std::string& _string, bool /*errorLog*/) const {
    if (SharedAdFlags::debugModeOn()) logInfo(_string);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName) {
    if (!isInitialized) return;
    backend().analytics().logEvent(eventName);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName,
                                                const std::string& parameterName,
                                                const std::string& parameterValue) {
    if (!isInitialized) return;
    backend().analytics().logEvent(eventName, AnalyticsParams{{parameterName, parameterValue}});
}

void FirebaseAnalyticsHandler::LogFirebaseEvent_Group(
    const std::string& eventName, int totalParameters,
    const std::vector<std::string>& parameterName, const std::vector<std::string>& parameterValue) {
    if (!isInitialized) return;
    // The count may be smaller than the arrays but not larger, since the loop below indexes both.
    // A count of 2 with three names and three values sends the first two pairs; a count of 3 with
    // only two values sends nothing.
    if (totalParameters < 0 || size_t(totalParameters) > parameterName.size() ||
        size_t(totalParameters) > parameterValue.size()) {
        logError("LogFirebaseEvent_Group: " + eventName + " names " +
                 std::to_string(totalParameters) +
                 " parameters but the arrays are shorter; nothing logged");
        return;
    }
    AnalyticsParams params;
    for (int i = 0; i < totalParameters; ++i)
        params.emplace_back(parameterName[i], parameterValue[i]);
    backend().analytics().logEvent(eventName, std::move(params));
}

void FirebaseAnalyticsHandler::InitializeFirebase_Analytics() {
    EventAnalytics& analytics = backend().analytics();
    PrintStatus("Enabling data collection.");
    analytics.setAnalyticsCollectionEnabled(true);
    PrintStatus("Set user properties.");
    analytics.setUserProperty(EventAnalytics::kUserPropertySignUpMethod, "Google");
    analytics.setSessionTimeoutDuration(30 * 60);
    // Set last, so that no event passes the checks above before collection has been enabled.
    isInitialized = true;
}

void FirebaseAnalyticsHandler::reflect(ClassBuilder<FirebaseAnalyticsHandler>& c) {
    // Scripts and buttons reach the one-name form; the others take more than one argument.
    c.op("LogFirebaseEvent", ArgKind::String, [](FirebaseAnalyticsHandler& h, const OpArg& a) {
        // The type taken here must match the ArgKind registered above, because std::get throws
        // when the variant holds another type.
        h.LogFirebaseEvent(std::get<std::string>(a));
    });
}

}  // namespace bw
