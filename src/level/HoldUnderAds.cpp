#include "level/HoldUnderAds.h"

#include "ads/AdsController.h"
#include "platform/core/Time.h"

namespace bw {

void HoldUnderAds::update() {
    auto& ads = AdsController::Instance;
    hold(ads && !ads->destroyed() && ads->FullScreenAdShowing());
}

void HoldUnderAds::onDisable() {
    hold(false);  // leaving the level (or switched off) under an ad: the next scene runs
}

void HoldUnderAds::hold(bool on) {
    if (on == holding_) return;
    holding_ = on;
    Time::setHeld(on);
}

}  // namespace bw
