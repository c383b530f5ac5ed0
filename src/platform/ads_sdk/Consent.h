#pragma once
// The consent module: whether ads may be requested, and the consent form that asks the player
// on first launch. The answer is remembered in <dataDir>/ads_consent.json.
//
// Testers steer it with the consent override: "ask" (the default), "not-required" (no form,
// as outside consent regions), "error" (the consent service cannot be reached: the flow
// reports an error and ads cannot be requested) and "reset" (ask again this run, whatever
// was remembered).
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Result.h"

namespace bw {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

struct FormError {
    int errorCode = 0;
    std::string message;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

// Reads the remembered answer (the text of ads_consent.json): whether ads may be personalised,
// or why the text is not an answer.
[[nodiscard]] Result<bool> readConsentAnswer(const std::string& text);

namespace ConsentInformation {

ConsentStatus consentStatus();
// Obtained or not required: ads may be requested now (also from a remembered answer, before
// update has run this launch).
bool canRequestAds();
// Whether the player agreed to personalised ads; requests carry npa=1 otherwise.
bool personalisedAds();
// Learns whether a form is required; done runs once, later, with an error or nullopt.
void update(const ConsentRequestParameters& parameters,
            std::function<void(std::optional<FormError>)> done);
// Forgets the answer (also on disk), as the phone SDKs' debug reset does.
void reset();

}  // namespace ConsentInformation

namespace ConsentForm {

// Shows the form when update found one required; done runs once the player has answered (or
// at once when no form is needed). The form is a canvas "AdsSdk/ConsentForm" whose dialog
// holds the buttons "Consent" and "DoNotConsent".
void loadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> done);
bool isShowing();

}  // namespace ConsentForm

// The whole flow: update, then the form if required. done runs once, on the main thread,
// with success when consent was gathered (or not needed), else the error's text.
void gatherConsent(std::function<void(Status gathered)> done);

}  // namespace bw
