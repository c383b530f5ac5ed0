/*
 * Forwards each consent call to the ads SDK's consent module and keeps no answer of its own, so
 * there is nothing here to refresh after a reset.
 */
#include "ads/ConsentController.h"

#include "platform/ads_sdk/Consent.h"

namespace bw {

bool ConsentController::CanRequestAds() const {
    return ConsentInformation::canRequestAds();
}

void ConsentController::GatherConsent(std::function<void(Status)> onComplete) {
    gatherConsent(std::move(onComplete));
}

void ConsentController::ResetConsentInformation() {
    ConsentInformation::reset();
}

void ConsentController::reflect(ClassBuilder<ConsentController>& c) {
    c.op("ResetConsentInformation", &ConsentController::ResetConsentInformation);
}

}  // namespace bw
