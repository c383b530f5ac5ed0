#include "level/HoldUnderAds.h"

#include "ads/AdsController.h"
#include "level/GameManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace bw {

namespace {

// The pause panel is up and the level is staying: Home shows the loading screen over the
// panel, and that screen runs on game time.
bool pausedInTheLevel(const GameManager* gm) {
    if (!gm || !gm->paused()) return false;
    Object* leaving = gm->BackToMainMenu.get();
    return !(leaving && leaving->activeInHierarchy());
}

}  // namespace

void HoldUnderAds::update() {
    auto& ads = AdsController::Instance;
    hold(ads && !ads->destroyed() && ads->FullScreenAdShowing());
    holdForThePause(pausedInTheLevel(gameObject()->getComponent<GameManager>()));
}

void HoldUnderAds::onDisable() {
    hold(false);  // leaving the level (or switched off) under an ad: the next scene runs
    holdForThePause(false);
}

void HoldUnderAds::hold(bool on) {
    if (on == holding_) return;
    holding_ = on;
    Time::setHeld(on);
}

void HoldUnderAds::holdForThePause(bool on) {
    if (on == pauseHolding_) return;
    pauseHolding_ = on;
    if (Object* o = gameObject()) o->world().clock().gameTimeHeld = on;
}

}  // namespace bw
