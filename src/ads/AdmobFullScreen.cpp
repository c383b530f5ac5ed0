// Interstitial, rewarded and rewarded-interstitial ads of AdmobManager: loading, showing,
// their event handlers, paid-value reports and reloads.
#include <cstdint>

#include "ads/AdmobManager.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "services/FirebaseAnalyticsHandler.h"

namespace bw {

namespace {

// The load, show and destroy methods of all three formats log this same text when lowRam is set,
// then return before touching an ad.
constexpr const char* kLowRam = "LowRAM so returning without destroy banner";

// The amount stays in micros, with no division by a million: a valueMicros of 1250000 reaches both
// reports as 1250000. Values up to 2147483647 pass unchanged.
int32_t amountOf(const AdValue& v) {
    return static_cast<int32_t>(v.valueMicros);  // cut to 32 bits, as the reports take it
}

// The paid-value report: the game-analytics business event first, the backend event second.
void reportPaid(const AdValue& value, const char* itemType, const std::string& unitId,
                const std::string& formatLabel) {
    int32_t amount = amountOf(value);
    backend().gameAnalytics().addBusinessEvent(value.currencyCode, amount, itemType, unitId, "");
    // The analytics handler may be absent, in which case only the business event above goes out.
    // Binding by reference avoids copying the shared instance pointer.
    if (auto& logger = FirebaseAnalyticsHandler::Instance) {
        logger->LogFirebaseEvent("adValue.CurrencyCode = " + value.currencyCode,
                                 ", adValue.Value = " + std::to_string(amount),
                                 formatLabel + unitId);
    }
}

// Both rewarded formats report through here, so rewarded-interstitial events also carry the
// RewardedVideo type and differ only in their placement text. Interstitials call addAdEvent
// directly with their own type.
void adEvent(GameAdAction action, const char* network, const char* placement) {
    backend().gameAnalytics().addAdEvent(action, GameAdType::RewardedVideo, network, placement);
}

template <class T>
bool slotValid(const std::vector<T>& ids, int slot) {
    // The sign is tested first so that the cast never sees a negative number. With three entries,
    // slots 0 to 2 pass while -1 and 3 fail; an empty table rejects every slot.
    return slot >= 0 && size_t(slot) < ids.size();
}

template <class Ad>
bool ready(const std::vector<std::shared_ptr<Ad>>& ads, int slot) {
    // The order matters: bounds, then null, then the ad's own answer. A slot is null before its
    // first load finishes, after a failed load and after a destroy, so null counts as not ready.
    return slotValid(ads, slot) && ads[size_t(slot)] && ads[size_t(slot)]->canShowAd();
}

}  // namespace

// One flag is enough to block the show methods of all three formats here, and the app-open flag
// counts too. Each format must therefore clear its flag on close and on failure to open, or no
// later ad could be shown.
bool AdmobManager::AnyFullScreenAdShowing() const {
    return isShowingInterstitial || isShowingRewarded || isShowingRewardedInterstitial ||
           isShowingAppopen;
}

// --- interstitial ------------------------------------------------------------------------

void AdmobManager::RequestAndLoadInterstitialAd(int slot) {
    if (lowRam) return PrintStatus(kLowRam);
    if (_InterstitialAdUnit.empty()) return;
    // The id table and the ad table are separate vectors and both are indexed below, so the slot
    // has to fit each of them.
    if (!slotValid(InterstitialAdId, slot) || !slotValid(_interstitialAd, slot)) {
        return PrintStatus("_interstitialAd " + std::to_string(slot) + " is Out of bound");
    }
    // The old ad is destroyed before the new request goes out, so a load that fails leaves the
    // slot empty rather than holding the earlier ad.
    if (auto& old = _interstitialAd[size_t(slot)]) {
        old->destroy();
        old.reset();
    }
    // The load callback holds the manager only weakly, so a pending request does not keep it
    // alive.
    std::weak_ptr<AdmobManager> self = weakSelf();
    InterstitialAd::load(
        InterstitialAdId[size_t(slot)], CreateAdRequest(),
        [self, slot](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
            auto m = self.lock();
            // Two separate endings are covered: the object may be gone, or it may still be held by
            // someone while already marked destroyed.
            if (!m || m->destroyed()) return;
            std::string s = std::to_string(slot);
            if (error) {
                return m->PrintStatus("Interstitial ad " + s +
                                      " failed to load an ad with error : " + error->toString());
            }
            if (!ad) {
                return m->PrintStatus("Unexpected error: Interstitial ad  " + s +
                                      " load event fired with null ad and null error.");
            }
            // The bounds are tested again because the callback runs later than the check at the
            // top, and the table is a public vector that may have changed size since.
            if (!slotValid(m->_interstitialAd, slot)) return;
            m->_interstitialAd[size_t(slot)] = ad;
            m->RegisterInterstitialHandlers(ad, slot);
        });
}

// Attaches the event handlers to one freshly loaded ad. Each successful load delivers its own ad
// object, so the handlers must be subscribed again for every load; the slot number they capture
// leads back to the unit id and the reload.
void AdmobManager::RegisterInterstitialHandlers(const std::shared_ptr<InterstitialAd>& ad,
                                                int slot) {
    std::weak_ptr<AdmobManager> self = weakSelf();
    // Gives each handler a strong pointer for the length of its run, or null when the manager is
    // gone or destroyed. Capturing a strong pointer instead would let the ad's handlers keep the
    // manager alive, while the manager holds the ad.
    auto alive = [self]() -> std::shared_ptr<AdmobManager> {
        auto m = self.lock();
        return m && !m->destroyed() ? m : nullptr;
    };
    ad->onPaid.subscribe([alive, slot](const AdValue& value) {
        auto m = alive();
        // The unit id is looked up by slot when the payment arrives, not captured at load time, so
        // the table is bounds-checked at that moment.
        if (!m || !slotValid(m->InterstitialAdId, slot)) return;
        reportPaid(value, "InterStitial ad id", m->InterstitialAdId[size_t(slot)],
                   ", Formate = Interstitial, Interstitial Ad Id = ");
    });
    ad->onOpened.subscribe([alive] {
        auto m = alive();
        if (!m) return;
        m->isShowingInterstitial = true;
        backend().gameAnalytics().addAdEvent(GameAdAction::Show, GameAdType::Interstitial, "Admob",
                                             "<InterStitial>");
    });
    // Closing an ad immediately requests its replacement for the same slot. The flag is cleared
    // before FullScreenAd_Closed is raised, so a listener that asks AnyFullScreenAdShowing no
    // longer sees this interstitial as showing.
    ad->onClosed.subscribe([alive, slot] {
        auto m = alive();
        if (!m) return;
        m->RequestAndLoadInterstitialAd(slot);
        m->isShowingInterstitial = false;
        m->FullScreenAd_Closed.raise();
        m->PrintStatus("Interstitial ad " + std::to_string(slot) + " full screen content closed. ");
    });
    // Repeats the clean-up of a normal close. ShowInterstitialAd sets the flag and raises
    // FullScreenAd_Shown without waiting for the ad to open, so a failure has to undo both or the
    // flag would go on blocking other ads.
    ad->onFailedToOpen.subscribe([alive, slot](const AdError& error) {
        auto m = alive();
        if (!m) return;
        m->RequestAndLoadInterstitialAd(slot);
        m->isShowingInterstitial = false;
        m->FullScreenAd_Closed.raise();
        m->PrintStatus("Interstitial ad " + std::to_string(slot) +
                       " failed to open full screen content with error : " + error.toString());
    });
}

void AdmobManager::ShowInterstitialAd(int slot) {
    if (lowRam) return PrintStatus(kLowRam);
    if (_InterstitialAdUnit.empty()) return PrintStatus("_InterstitialAdUnit is Null");
    // Tested before the slot is examined, so a call made while another ad is up does not start a
    // reload either.
    if (AnyFullScreenAdShowing()) return PrintStatus("AnyFullScreenAdShowing == true");
    if (!slotValid(InterstitialAdId, slot) || !slotValid(_interstitialAd, slot)) {
        return PrintStatus("Interstitial Ad " + std::to_string(slot) + " is Out of bound");
    }
    if (ready(_interstitialAd, slot)) {
        _interstitialAd[size_t(slot)]->show();
        // Set here as well as in onOpened, so the manager already counts as busy in the time
        // between show() and the opened event.
        isShowingInterstitial = true;
        FullScreenAd_Shown.raise();
        return;
    }
    // A miss is not queued: the call starts a load and returns, and the caller has to ask again
    // once the ad has arrived.
    RequestAndLoadInterstitialAd(slot);
    PrintStatus("Interstitial ad " + std::to_string(slot) + " is not ready yet.");
}

// Empties the slot but keeps its place in the table, so the same slot number can be loaded again
// later. No reload is started here, and an already empty slot is left as it is.
void AdmobManager::DestroyInterstitialAd(int slot) {
    if (lowRam) return PrintStatus(kLowRam);
    if (_InterstitialAdUnit.empty()) return PrintStatus("_InterstitialAdUnit is Null");
    if (!slotValid(_interstitialAd, slot)) return;
    if (auto& ad = _interstitialAd[size_t(slot)]) {
        ad->destroy();
        ad.reset();
    }
}

// --- rewarded ----------------------------------------------------------------------------

void AdmobManager::RequestAndLoadRewardedAd(int slot) {
    if (lowRam) return PrintStatus(kLowRam);
    if (_RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null");
    if (!slotValid(RewardedAdId, slot) || !slotValid(_rewardedAd, slot)) {
        return PrintStatus("Rewarded Ad " + std::to_string(slot) + " is Out of bound");
    }
    if (auto& old = _rewardedAd[size_t(slot)]) {
        old->destroy();
        old.reset();
    }
    std::weak_ptr<AdmobManager> self = weakSelf();
    RewardedAd::load(
        RewardedAdId[size_t(slot)], CreateAdRequest(),
        [self, slot](std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error) {
            auto m = self.lock();
            if (!m || m->destroyed()) return;
            // The error is examined before the ad pointer, so the null-ad message below appears
            // only when the network reported neither an ad nor an error.
            if (error) {
                return m->PrintStatus("Rewarded ad failed to load an ad with error : " +
                                      error->toString());
            }
            if (!ad) {
                return m->PrintStatus(
                    "Unexpected error: Rewarded load event fired with null ad and null error.");
            }
            if (!slotValid(m->_rewardedAd, slot)) return;
            // The ad is stored before its handlers are attached, and the manager's table then
            // shares ownership of it.
            m->_rewardedAd[size_t(slot)] = ad;
            m->RegisterRewardedHandlers(ad, slot);
        });
}

void AdmobManager::RegisterRewardedHandlers(const std::shared_ptr<RewardedAd>& ad, int slot) {
    std::weak_ptr<AdmobManager> self = weakSelf();
    auto alive = [self]() -> std::shared_ptr<AdmobManager> {
        auto m = self.lock();
        return m && !m->destroyed() ? m : nullptr;
    };
    ad->onPaid.subscribe([alive, slot](const AdValue& value) {
        auto m = alive();
        if (!m || !slotValid(m->RewardedAdId, slot)) return;
        reportPaid(value, "Rewarded", m->RewardedAdId[size_t(slot)],
                   ", Formate = Rewarded video, Rewarded Ad Id = ");
    });
    ad->onOpened.subscribe([alive] {
        auto m = alive();
        if (!m) return;
        m->isShowingRewarded = true;
        m->PrintStatus("Rewarded ad full screen content opened.");
        adEvent(GameAdAction::Show, "Admob", "<RewardedAd>");
    });
    // The flag goes down first, listeners hear of the close next, and the reload comes last. A
    // listener that empties this slot during the event therefore does not cancel the replacement
    // request that follows.
    ad->onClosed.subscribe([alive, slot] {
        auto m = alive();
        if (!m) return;
        m->isShowingRewarded = false;
        m->FullScreenAd_Closed.raise();
        m->RequestAndLoadRewardedAd(slot);
        m->PrintStatus("Rewarded ad full screen content closed.");
        adEvent(GameAdAction::RewardReceived, "Admob", "<RewardedAd>");
    });
    ad->onFailedToOpen.subscribe([alive, slot](const AdError& error) {
        auto m = alive();
        if (!m) return;
        // ShowRewardedAd has already raised this flag by the time an opening error arrives, so it
        // must be lowered here too.
        m->isShowingRewarded = false;
        m->FullScreenAd_Closed.raise();
        m->RequestAndLoadRewardedAd(slot);
        m->PrintStatus("Rewarded ad failed to open full screen content with error : " +
                       error.toString());
    });
}

// Shows the ad in the slot, or calls failed when the slot is out of range or holds no ready ad.
// The three guards at the top return without calling either callback, so a caller must not wait
// for one of them in every case.
void AdmobManager::ShowRewardedAd(int slot, AdCallback reward, AdCallback failed) {
    if (lowRam) return PrintStatus(kLowRam);
    if (_RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null");
    if (AnyFullScreenAdShowing()) return PrintStatus("AnyFullScreenAdShowing == true");
    bool valid = slotValid(RewardedAdId, slot) && slotValid(_rewardedAd, slot);
    if (valid && ready(_rewardedAd, slot)) {
        // The callback is copied into the lambda because the reward arrives after this method may
        // have returned. Calling an empty std::function throws, hence the test; the Reward details
        // are not passed on.
        _rewardedAd[size_t(slot)]->show([reward](const Reward&) {
            if (reward) reward();
        });
        isShowingRewarded = true;
        FullScreenAd_Shown.raise();
        return;
    }
    // failed runs before the reload and also for an out-of-range slot, where no load is attempted.
    if (failed) failed();
    if (valid) RequestAndLoadRewardedAd(slot);
}

void AdmobManager::DestroyRewardedlAd(int slot) {
    if (lowRam) return PrintStatus(kLowRam);
    if (_RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null");
    if (!slotValid(_rewardedAd, slot)) {
        // Unlike the PrintStatus messages, this one does not depend on DebugMode.
        logError("DestroyRewardedlAd: rewarded slot " + std::to_string(slot) + " does not exist");
        return;
    }
    if (auto& ad = _rewardedAd[size_t(slot)]) {
        ad->destroy();
        ad.reset();
    }
}

// --- rewarded interstitial ---------------------------------------------------------------

void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int slot) {
    if (lowRam) return PrintStatus(kLowRam);
    if (_RewardedInterstitalAdUnit.empty()) {
        return PrintStatus("_RewardedInterstitalAdUnit is Null");
    }
    // A slot outside either table ends the call without a message; ShowRewardedInterstitalAd
    // relies on this check when it passes on a slot it found invalid.
    if (!slotValid(RewardedInterstitialAdId, slot) || !slotValid(_rewardedInterstitialAd, slot)) {
        return;
    }
    if (auto& old = _rewardedInterstitialAd[size_t(slot)]) {
        old->destroy();
        old.reset();
    }
    std::weak_ptr<AdmobManager> self = weakSelf();
    RewardedInterstitialAd::load(
        RewardedInterstitialAdId[size_t(slot)], CreateAdRequest(),
        [self, slot](std::shared_ptr<RewardedInterstitialAd> ad, std::optional<LoadAdError> error) {
            auto m = self.lock();
            if (!m || m->destroyed()) return;
            if (error) {
                return m->PrintStatus("RewardedInterstital ad failed to load with error: " +
                                      error->getMessage());
            }
            if (!ad) return m->PrintStatus("RewardedInterstital ad failed to load.");
            // Guards the write below against a table that shrank while the request was under way;
            // the loaded ad is then dropped without handlers.
            if (!slotValid(m->_rewardedInterstitialAd, slot)) return;
            m->_rewardedInterstitialAd[size_t(slot)] = ad;
            m->RegisterRewardedInterstitialHandlers(ad, slot);
        });
}

// Works like the rewarded handlers but with its own flag and id table, so a close reloads the
// rewarded-interstitial slot and leaves the rewarded one alone.
void AdmobManager::RegisterRewardedInterstitialHandlers(
    const std::shared_ptr<RewardedInterstitialAd>& ad, int slot) {
    std::weak_ptr<AdmobManager> self = weakSelf();
    auto alive = [self]() -> std::shared_ptr<AdmobManager> {
        auto m = self.lock();
        return m && !m->destroyed() ? m : nullptr;
    };
    ad->onPaid.subscribe([alive, slot](const AdValue& value) {
        auto m = alive();
        if (!m || !slotValid(m->RewardedInterstitialAdId, slot)) return;
        reportPaid(value, "RewardedInterstital ", m->RewardedInterstitialAdId[size_t(slot)],
                   ", Formate = RewardedInterstitial, RewardedInterstitial Ad Id = ");
    });
    ad->onOpened.subscribe([alive] {
        auto m = alive();
        if (!m) return;
        m->isShowingRewardedInterstitial = true;
        m->PrintStatus("Rewarded interstitial ad full screen content opened.");
        adEvent(GameAdAction::Show, "Admob", "<Rewarded_InterstitialAd>");
    });
    ad->onClosed.subscribe([alive, slot] {
        auto m = alive();
        if (!m) return;
        // Lowered before the event so that listeners find this format no longer showing, then the
        // slot is refilled.
        m->isShowingRewardedInterstitial = false;
        m->FullScreenAd_Closed.raise();
        m->RequestAndLoadRewarded_InterstitalAd(slot);
        m->PrintStatus("Rewarded interstitial ad full screen content closed.");
        adEvent(GameAdAction::RewardReceived, "Admob", "<Rewarded_InterstitialAd>");
    });
    ad->onFailedToOpen.subscribe([alive, slot](const AdError& error) {
        auto m = alive();
        if (!m) return;
        // Undoes the flag set by ShowRewardedInterstitalAd right after show(), which would
        // otherwise stay true because an ad that never opened brings no normal close to rely on.
        m->isShowingRewardedInterstitial = false;
        m->FullScreenAd_Closed.raise();
        m->RequestAndLoadRewarded_InterstitalAd(slot);
        m->PrintStatus("Rewarded interstitial ad failed to open full screen content with error : " +
                       error.toString());
    });
}

// Has the same contract as ShowRewardedAd: a ready ad leads to show(), a miss leads to failed and
// a reload, and the guards at the top call neither callback.
void AdmobManager::ShowRewardedInterstitalAd(int slot, AdCallback reward, AdCallback failed) {
    if (lowRam) return PrintStatus(kLowRam);
    if (_RewardedInterstitalAdUnit.empty()) {
        return PrintStatus("_RewardedInterstitalAdUnit is Null");
    }
    if (AnyFullScreenAdShowing()) return PrintStatus("AnyFullScreenAdShowing == true");
    bool valid =
        slotValid(RewardedInterstitialAdId, slot) && slotValid(_rewardedInterstitialAd, slot);
    if (valid && ready(_rewardedInterstitialAd, slot)) {
        _rewardedInterstitialAd[size_t(slot)]->show([reward](const Reward&) {
            if (reward) reward();
        });
        isShowingRewardedInterstitial = true;
        FullScreenAd_Shown.raise();
        const std::string& id = RewardedInterstitialAdId[size_t(slot)];
        backend().gameAnalytics().addAdEvent(GameAdAction::Show, GameAdType::RewardedVideo, "ADMOB",
                                             " RewardedInterstitialAdId " + id);
        // The analytics event is optional and is skipped when no handler instance exists; the ad
        // has already been asked to show by then.
        if (auto& logger = FirebaseAnalyticsHandler::Instance) {
            logger->LogFirebaseEvent("Ad Action = Show", "Ad Type = RewardedInterstitial",
                                     ", RewardedInterstitial Ad Id = " + id);
        }
        return;
    }
    if (failed) failed();
    // Called even for an invalid slot, since the load method makes its own bounds check before
    // touching either table.
    RequestAndLoadRewarded_InterstitalAd(slot);
    if (!valid) PrintStatus("Rewarded_Interstitalad is not ready yet, failed.");
}

void AdmobManager::DestroyRewarded_InterstitalAd(int slot) {
    if (lowRam) return PrintStatus(kLowRam);
    if (_RewardedInterstitalAdUnit.empty()) {
        return PrintStatus("_RewardedInterstitalAdUnit is Null");
    }
    if (!slotValid(_rewardedInterstitialAd, slot)) {
        logError("DestroyRewarded_InterstitalAd: rewarded-interstitial slot " +
                 std::to_string(slot) + " does not exist");
        return;
    }
    // Only the pointer is cleared; the vector keeps its size, so a later load can refill this
    // slot.
    if (auto& ad = _rewardedInterstitialAd[size_t(slot)]) {
        ad->destroy();
        ad.reset();
    }
}

}  // namespace bw
