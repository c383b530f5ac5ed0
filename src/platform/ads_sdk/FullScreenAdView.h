#pragma once
// Draws a full-screen ad. Not for the game.
#include <functional>
#include <string>

#include "platform/ads_sdk/AdTypes.h"
#include "platform/core/Widgets.h"

namespace bw {
class FullScreenAd;
}

namespace bw::ads_internal {

// The canvas "AdsSdk/FullScreen" showing the ad, its close control hidden; nullptr without a
// world.
Object* buildFullScreenView(const FullScreenAd& ad, std::function<void()> onClose);
void setFullScreenCloseShown(Object* view, bool shown);
void setFullScreenStatus(Object* view, const std::string& text);
Button* fullScreenCloseButton(Object* view);
std::string rewardText(const Reward& reward);  // "10 coins"

}  // namespace bw::ads_internal
