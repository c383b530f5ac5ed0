#pragma once
// The consent component of the ads object: runs the consent module's flow for the manager
// and offers testers a way to be asked again.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Registry.h"

namespace bw {

class ConsentController : public Component {
  public:
    // Ads may be requested now (consent obtained or not needed).
    bool CanRequestAds() const;
    // Shows the consent form when the player has not answered yet; onComplete runs once with
    // success when consent was gathered, else the error's text.
    void GatherConsent(std::function<void(Status gathered)> onComplete);
    // Button operation: forgets the answer, so the next launch asks again.
    void ResetConsentInformation();

    static void reflect(ClassBuilder<ConsentController>& c);
};

}  // namespace bw
