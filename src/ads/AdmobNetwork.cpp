/*
 * Passes the facade's ad requests on to AdmobManager and decides what happens when the wanted ad
 * is not ready. A direct show either presents an ad or starts a load for a later request. A show
 * after a countdown hands the facade a plan of callbacks that request, check and finally show the
 * ad. The manager is looked up anew for each step, and without one a request does nothing.
 */
#include "ads/AdmobNetwork.h"

#include "ads/AdsController.h"

namespace bw {

// The result may be null, and a caller must not keep it across a countdown, since it is read from
// the facade each time.
AdmobManager* AdmobNetwork::manager() const {
    return facade_._admobManager.get();
}

// --- banners -----------------------------------------------------------------------------

void AdmobNetwork::showBanner(int slot) {
    if (AdmobManager* m = manager()) m->Show_BannerAd(slot);
}

void AdmobNetwork::hideBanner(int slot) {
    if (AdmobManager* m = manager()) m->Hide_BannerAd(slot);
}

void AdmobNetwork::hideAllBanners() {
    AdmobManager* m = manager();
    if (!m) return;
    // The count comes from the configured units, so slots whose banner is not showing are passed
    // to Hide_BannerAd as well.
    for (size_t i = 0; i < m->_BannerAdUnit.size(); ++i)
        m->Hide_BannerAd(int(i));
}

void AdmobNetwork::destroyBanner(int slot) {
    if (AdmobManager* m = manager()) m->Destroy_BannerAd(slot);
}

// --- full-screen ads ---------------------------------------------------------------------

void AdmobNetwork::show(ListFormat format, int slot, AdCallback reward, AdCallback failed) {
    AdmobManager* m = manager();
    // Without a manager neither callback runs.
    if (!m) return;
    using F = ListFormat;
    switch (format) {
        case F::Interstitial:
            if (!m->hasUnits(F::Interstitial)) return facade_.PrintStatus(m->unitsNullLine(format));
            // If no ad is ready, this request only loads one and shows nothing; the ad serves a
            // later request. The callbacks are not used for this format.
            if (m->canShowAd(F::Interstitial, slot)) return m->ShowInterstitialAd(slot);
            return m->RequestAndLoadInterstitialAd(slot);
        case F::Rewarded:
            if (!m->hasUnits(F::Rewarded)) return facade_.PrintStatus(m->unitsNullLine(format));
            if (m->canShowAd(F::Rewarded, slot)) return m->ShowRewardedAd(slot, reward, failed);
            // The fallback uses the same slot number in the other list: a request for rewarded
            // slot 1 looks at rewarded interstitial slot 1.
            if (m->hasUnits(F::RewardedInterstitial) &&
                m->canShowAd(F::RewardedInterstitial, slot)) {
                // The rewarded slot is refilled before the fallback is shown, so a later request
                // can find its own format again.
                m->RequestAndLoadRewardedAd(slot);
                return m->ShowRewardedInterstitalAd(slot, reward, failed);
            }
            if (failed) failed();
            return m->RequestAndLoadRewarded_InterstitalAd(slot);
        case F::RewardedInterstitial:
            if (m->canShowAd(F::RewardedInterstitial, slot)) {
                return m->ShowRewardedInterstitalAd(slot, reward, failed);
            }
            // The manager's show routine, which would also report an ad that is not ready, is not
            // entered on this path, so the callback runs once.
            if (failed) failed();
            return m->RequestAndLoadRewarded_InterstitalAd(slot);
    }
}

void AdmobNetwork::showAfterCountdown(ListFormat format, int slot, AdCallback reward,
                                      AdCallback failed) {
    AdmobManager* m = manager();
    if (!m) return;
    // The units are checked before the routine starts, so a format without units gets its line at
    // once and no countdown runs.
    if (!m->hasUnits(format)) return facade_.PrintStatus(m->unitsNullLine(format));
    facade_.startRoutine(countdown(format, slot, std::move(reward), std::move(failed)));
}

// Builds the plan immediately and returns the facade's routine. The lambdas run later and capture
// this, so the object must outlive the countdown.
Routine AdmobNetwork::countdown(ListFormat format, int slot, AdCallback reward, AdCallback failed) {
    using F = ListFormat;
    AdsController::CountdownPlan plan;
    plan.keepStoppedTime = true;
    switch (format) {
        case F::Interstitial:
            plan.requestMissing = [this, slot] { loadIfMissing(F::Interstitial, slot); };
            plan.loaded = [this, slot] { return holds(F::Interstitial, slot); };
            plan.show = [this, slot] {
                // The ad is tested again at the end because a stored ad need not be showable. A
                // true canShow also means that manager() was not null just before.
                if (canShow(F::Interstitial, slot)) manager()->ShowInterstitialAd(slot);
            };
            break;
        case F::Rewarded:
            // The rewarded ad, or else the rewarded interstitial, whichever has a unit id.
            plan.requestMissing = [this, slot] {
                AdmobManager* m = manager();
                if (!m) return;
                // One call starts at most one load. With both ids set and both slots empty, only
                // the rewarded ad is requested; if that ad is already held, the call turns to the
                // rewarded interstitial.
                if (m->hasUnitId(F::Rewarded, slot) && !m->holdsAd(F::Rewarded, slot)) {
                    m->RequestAndLoadRewardedAd(slot);
                } else if (m->hasUnitId(F::RewardedInterstitial, slot) &&
                           !m->holdsAd(F::RewardedInterstitial, slot)) {
                    m->RequestAndLoadRewarded_InterstitalAd(slot);
                }
            };
            // Either ad is enough, since the final show tries both.
            plan.loaded = [this, slot] {
                return holds(F::Rewarded, slot) || holds(F::RewardedInterstitial, slot);
            };
            break;
        case F::RewardedInterstitial:
            plan.requestMissing = [this, slot] {
                AdmobManager* m = manager();
                if (m && m->hasUnitId(F::RewardedInterstitial, slot) &&
                    !m->holdsAd(F::RewardedInterstitial, slot)) {
                    m->RequestAndLoadRewarded_InterstitalAd(slot);
                }
            };
            plan.loaded = [this, slot] { return holds(F::RewardedInterstitial, slot); };
            break;
    }
    // The interstitial set its own show step above; the rewarded formats need one that carries
    // copies of both callbacks.
    if (format != F::Interstitial) {
        // Both rewarded countdowns end with the rewarded entry: a ready rewarded ad first, the
        // rewarded interstitial as the fallback.
        plan.show = [this, slot, reward, failed] { show(F::Rewarded, slot, reward, failed); };
    }
    return facade_.Countdown(std::move(plan));
}

// --- what the All family asks --------------------------------------------------------------

bool AdmobNetwork::canShow(ListFormat format, int slot) const {
    AdmobManager* m = manager();
    return m && m->canShowAd(format, slot);
}

bool AdmobNetwork::holds(ListFormat format, int slot) const {
    AdmobManager* m = manager();
    return m && m->holdsAd(format, slot);
}

void AdmobNetwork::loadIfMissing(ListFormat format, int slot) {
    AdmobManager* m = manager();
    // The test protects a loaded ad: requestAndLoad destroys what the slot holds before it asks
    // for a new one.
    if (m && !m->holdsAd(format, slot)) m->requestAndLoad(format, slot);
}

}  // namespace bw
