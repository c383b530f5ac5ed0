#pragma once
// Draws the consent form. Not for the game.
#include <functional>

#include "platform/core/Object.h"

namespace bw::ads_internal {

// The form's canvas, "AdsSdk/ConsentForm"; nullptr without a world.
Object* buildConsentForm(std::function<void()> onConsent, std::function<void()> onDecline);

}  // namespace bw::ads_internal
