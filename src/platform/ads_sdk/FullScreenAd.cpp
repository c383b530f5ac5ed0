/*
 * Runs a loaded full-screen ad from the request to show it until it closes. present() checks that
 * the ad may open, builds its view and sets timers for the opening events, the close control, the
 * reward and, in headless runs, the closing press. These timers hold weak references and act only
 * while showing_ is true, so close() and destroy() stop whatever is pending. One shared weak
 * pointer names the ad on screen and keeps a second from opening. An ad has to be owned by a
 * shared_ptr, since the timers and events rely on it.
 */
#include "platform/ads_sdk/FullScreenAd.h"

#include <cmath>
#include <cstdio>

#include "platform/ads_sdk/AdsHost.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/AdsSdkInternal.h"
#include "platform/ads_sdk/AppStateNotifier.h"
#include "platform/ads_sdk/Consent.h"
#include "platform/ads_sdk/FullScreenAdView.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bw {

namespace {

// Seconds to the reward when the creative gives no duration of its own.
constexpr double kRewardedLength = 5.0;
constexpr double kViewerBeat = 0.25;  // the headless viewer's reaction time

struct FullScreenState {
    // Weak, so this entry does not keep an ad alive; once its owner lets go, anyShowing() finds
    // nothing.
    std::weak_ptr<FullScreenAd> showing;
};

FullScreenState& state() {
    static FullScreenState s;
    return s;
}

// Used for differences from shownAt_ only. Without a world it is 0.
double realNow() {
    World* w = World::current();
    return w ? ticksToSeconds(w->clock().realNow) : 0.0;
}

std::string formatLabel(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded ad";
        case AdFormat::RewardedInterstitial:
            return "rewarded interstitial";
        case AdFormat::AppOpen:
            return "app-open ad";
        case AdFormat::Banner:
            break;
    }
    return "banner";
}

}  // namespace

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId, AdCreative creative)
    : format_(format), unitId_(std::move(adUnitId)), creative_(std::move(creative)) {}

// Raises no event. The shared entry needs no clearing, because its weak pointer has expired by
// now.
FullScreenAd::~FullScreenAd() {
    clearTimers();
    if (Object* o = view_.get()) o->world().destroy(o);
}

bool FullScreenAd::anyShowing() {
    auto ad = state().showing.lock();
    return ad && ad->showing_;
}

bool FullScreenAd::rewarded() const {
    return format_ == AdFormat::Rewarded || format_ == AdFormat::RewardedInterstitial;
}

double FullScreenAd::closeDelaySeconds() const {
    switch (format_) {
        case AdFormat::AppOpen:
            return 1.0;
        default:
            return 1.5;
    }
}

// 0 for formats without a reward, which lets present() take the larger of this and the close delay
// for every format.
double FullScreenAd::rewardSeconds() const {
    if (!rewarded()) return 0;
    return creative_.durationSeconds > 0 ? creative_.durationSeconds : kRewardedLength;
}

void FullScreenAd::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    clearTimers();
    if (showing_) {
        showing_ = false;
        // Compared first, so that this ad clears the entry only when it is its own.
        if (state().showing.lock().get() == this) state().showing.reset();
    }
    if (Object* o = view_.get()) o->world().destroy(o);
    view_.reset();
}

// The list also holds ids of timers that have already run, since nothing takes them out earlier.
void FullScreenAd::clearTimers() {
    for (int id : timers_)
        ads_internal::cancelTimer(id);
    timers_.clear();
}

// Raised from a timer, so the caller has returned from show before the event comes. The timer is
// kept out of timers_, so the event still arrives after destroy(), but not once the ad itself is
// gone.
void FullScreenAd::failToOpen(int code, std::string message) {
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    ads_internal::after(0, [self, code, message] {
        auto ad = self.lock();
        if (!ad) return;
        AdError e;
        e.code = code;
        e.message = message;
        ad->onFailedToOpen.raise(e);
    });
}

// The order of the checks decides the error: showing an ad that is itself on screen fails as
// reused, not as another ad showing.
void FullScreenAd::present(std::function<void(const Reward&)> rewardEarned) {
    if (destroyed_) return failToOpen(AdError::AdNotReady, "the ad was destroyed");
    if (shown_) {
        return failToOpen(AdError::AdReused,
                          "this ad was already shown; a loaded ad is single-use, load another");
    }
    if (anyShowing()) {
        return failToOpen(AdError::AnotherAdShowing, "another full-screen ad is on screen");
    }
    if (AppStateEventNotifier::currentState() == AppState::Background) {
        return failToOpen(AdError::AppNotInForeground, "the app is in the background");
    }
    // An ad under the form would wait there unseen with its close control out of reach, and
    // the player has not yet said what ads may be shown.
    if (ConsentForm::isShowing()) {
        return failToOpen(AdError::ConsentFormShowing,
                          "the consent form is on screen; ads open once it is answered");
    }
    // Set only after the checks above, so an ad refused for another ad, the background or the
    // consent form can be tried again. A refusal by the headless viewer below does use it up.
    shown_ = true;
    bool headless = adsSdkSettings().headless;
    if (headless && adViewer() == AdViewer::Fail) {
        logInfo("ad viewer: refused to open the " + formatLabel(format_) + " (ads.viewer = fail)");
        return failToOpen(AdError::ViewerDeclined,
                          "the headless viewer declined to open the ad (ads.viewer = \"fail\")");
    }
    rewardEarned_ = std::move(rewardEarned);
    showing_ = true;
    shownAt_ = realNow();
    state().showing = weak_from_this();
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    // The close callback holds the ad weakly, so the view does not keep its own ad alive.
    view_ = ObjectRef(ads_internal::buildFullScreenView(*this, [self] {
        if (auto ad = self.lock()) ad->close();
    }));
    // Every step is recorded in timers_ and tests showing_ again when it runs, as an earlier
    // step's handler may have closed the ad.
    auto later = [this, self](double seconds, void (FullScreenAd::*step)()) {
        timers_.push_back(ads_internal::after(seconds, [self, step] {
            if (auto ad = self.lock(); ad && ad->showing_) ((*ad).*step)();
        }));
    };
    // Even the opening goes through a timer, so onOpened comes after show has returned.
    later(0, &FullScreenAd::opened);
    later(closeDelaySeconds(), &FullScreenAd::revealClose);
    if (rewarded()) {
        later(rewardSeconds(), &FullScreenAd::earnReward);
        later(1, &FullScreenAd::tick);
    }
    if (!headless) return;
    // The headless viewer: close-early presses the close control as soon as it shows; watch
    // stays to the reward (rewarded formats) or for a beat after the control appears.
    bool early = adViewer() == AdViewer::CloseEarly;
    // A rewarded ad without a duration closes at max(1.5, 5.0) + 0.25 = 5.25 s, just after its
    // reward; an interstitial at 1.75 s. Closing early happens at 1.5 s for both.
    double at =
        early ? closeDelaySeconds() : std::max(closeDelaySeconds(), rewardSeconds()) + kViewerBeat;
    later(at, &FullScreenAd::pressClose);
}

void FullScreenAd::opened() {
    // Handlers may release the last outside reference or close the ad, so it is held here and
    // showing_ is tested again between the events.
    auto keep = shared_from_this();
    onOpened.raise();
    if (!showing_) return;
    onImpressionRecorded.raise();
    if (creative_.paid && showing_) onPaid.raise(*creative_.paid);
}

void FullScreenAd::revealClose() {
    ads_internal::setFullScreenCloseShown(view_.get(), true);
}

void FullScreenAd::earnReward() {
    if (earned_) return;
    // Set before the callback, so the reward is paid once and tick() stops counting. The status
    // text also goes first, because the callback may close the ad and its view.
    earned_ = true;
    ads_internal::setFullScreenStatus(
        view_.get(), "Reward earned: " + ads_internal::rewardText(creative_.reward));
    auto keep = shared_from_this();
    if (rewardEarned_) rewardEarned_(creative_.reward);
}

void FullScreenAd::tick() {
    if (earned_) return;
    double left = rewardSeconds() - (realNow() - shownAt_);
    // At 1 s into a 5 s ad, left is 4 and the text says 4. Taking off 1e-6 keeps a hair over 4
    // from rounding up to 5, and the floor of 1 avoids showing 0 while the reward is still due.
    int secs = std::max(1, int(std::ceil(left - 1e-6)));
    ads_internal::setFullScreenStatus(view_.get(), "Reward in " + std::to_string(secs) + " s");
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    timers_.push_back(ads_internal::after(1, [self] {
        if (auto ad = self.lock(); ad && ad->showing_) ad->tick();
    }));
}

// Presses the real button, so a headless run closes along the same path as a player's press.
void FullScreenAd::pressClose() {
    Object* view = view_.get();
    Button* close = ads_internal::fullScreenCloseButton(view);
    std::string when = rewarded() && !earned_ ? ", before its end" : "";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", realNow() - shownAt_);
    logInfo("ad viewer: closed the " + formatLabel(format_) + " after " + seconds + " s" + when);
    if (close && close->press()) return;
    this->close();  // the control was not pressable (hidden by the game, say): close anyway
}

// The test of showing_ makes a second call do nothing, so onClosed is raised once. Timers, shared
// entry and view are cleared before the event, which lets its handler show another ad straight
// away.
void FullScreenAd::close() {
    if (!showing_) return;
    auto keep = shared_from_this();
    showing_ = false;
    clearTimers();
    if (state().showing.lock().get() == this) state().showing.reset();
    if (Object* o = view_.get()) o->world().destroy(o);
    view_.reset();
    onClosed.raise();
}

namespace ads_internal {
// Only forgets which ad is up; that ad's view, timers and flags stay as they are.
void resetFullScreen() {
    state().showing.reset();
}
}  // namespace ads_internal

}  // namespace bw
