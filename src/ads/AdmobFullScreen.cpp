// Interstitial, rewarded and rewarded-interstitial ads of AdmobManager: one routine for each
// step (load, event handlers, show, destroy), driven by the format's row of traits in
// FullScreenFormats.h; the described entry points at the end each name their row.
#include <cstdint>

#include "ads/FullScreenFormats.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "services/FirebaseAnalyticsHandler.h"

namespace bw {

namespace {

// Only slots from 0 to size - 1 pass: with three entries that is 0, 1 and 2, while -1, 3 and every
// slot of an empty list are refused.
template <class T>
bool slotValid(const std::vector<T>& list, int slot) {
    return slot >= 0 && size_t(slot) < list.size();
}

// Both the unit id and the ad place of the slot exist.
template <class Unit, class Ad>
bool slotValid(const AdmobManager& m, const ListFormatTraits<Unit, Ad>& f, int slot) {
    // Ids and ads are separate vectors, so the shorter one sets the limit: with three ids and two
    // ad places, slot 2 is refused.
    return slotValid(m.*f.ids, slot) && slotValid(m.*f.ads, slot);
}

// The tests must stay in this order: range first, then a null entry, which is what a slot holds
// after destroyIn, and only then the ad's own answer.
template <class Ad>
bool ready(const std::vector<std::shared_ptr<Ad>>& ads, int slot) {
    return slotValid(ads, slot) && ads[size_t(slot)] && ads[size_t(slot)]->canShowAd();
}

// A null pattern prints nothing, so a row of traits can leave a line out.
void print(const AdmobManager& m, const char* pattern, int slot, const AdError* error = nullptr) {
    if (pattern) m.PrintStatus(formatLine(pattern, slot, error));
}

// The manager behind a handler, unless it has gone meanwhile.
std::shared_ptr<AdmobManager> alive(const std::weak_ptr<AdmobManager>& self) {
    // The lock keeps the manager alive while the caller uses the result. The destroyed() test is
    // still needed, because a shared pointer elsewhere can hold the object after it was destroyed
    // as a component.
    auto m = self.lock();
    return m && !m->destroyed() ? m : nullptr;
}

// The slot must have been checked by the caller. The entry is emptied but not erased, so the other
// ads keep their slot numbers.
template <class Ad>
void destroyIn(std::vector<std::shared_ptr<Ad>>& ads, int slot) {
    if (auto& ad = ads[size_t(slot)]) {
        ad->destroy();
        ad.reset();
    }
}

// The interstitial shows as it is; the rewarded formats pay through reward.
template <class Ad>
void present(Ad& ad, const AdCallback& reward) {
    // The choice is made at compile time by whether the ad type has a show() without arguments;
    // the branch not taken is never instantiated for that type.
    if constexpr (requires { ad.show(); }) {
        ad.show();
    } else {
        // The callback is copied into the handler because the reference parameter may be gone when
        // the reward arrives. An empty callback is skipped, and the reward's content is not used.
        ad.show([reward](const Reward&) {
            if (reward) reward();
        });
    }
}

// The manager owns the ad and the ad owns these handlers, so they hold the manager weakly; a
// shared pointer here would form a cycle that keeps both alive. The row f is captured by reference
// and must outlive the ad.
template <class Unit, class Ad>
void registerHandlers(AdmobManager& manager, const ListFormatTraits<Unit, Ad>& f,
                      const std::shared_ptr<Ad>& ad, int slot) {
    std::weak_ptr<AdmobManager> self = manager.self<AdmobManager>();
    ad->onPaid.subscribe([self, &f, slot](const AdValue& value) {
        auto m = alive(self);
        // The id list is indexed on the next line and may have changed since the load, so the slot
        // is checked again. The other handlers do not index it themselves and need no such check.
        if (!m || !slotValid(m.get()->*f.ids, slot)) return;
        reportPaidValue(value, f.paidItemType, (m.get()->*f.ids)[size_t(slot)], f.paidLabel);
    });
    ad->onOpened.subscribe([self, &f, slot] {
        auto m = alive(self);
        if (!m) return;
        m.get()->*f.showing = true;
        print(*m, f.opened, slot);
        backend().gameAnalytics().addAdEvent(GameAdAction::Show, f.adType, "Admob", f.placement);
    });
    // Closing and failing to open end the same way; only the line differs.
    auto ended = [self, &f, slot](const char* line, const AdError* error) {
        auto m = alive(self);
        if (!m) return;
        // The row decides whether the reload starts before or after the closing. Before means that
        // the slot is emptied and requested while the showing flag is still set; after means that
        // the listeners of FullScreenAd_Closed have already run.
        if (f.reloadBeforeClosing) m->requestAndLoad(f.format, slot);
        // The flag is cleared before the event is raised, so a listener that asks
        // AnyFullScreenAdShowing no longer counts this ad.
        m.get()->*f.showing = false;
        m->FullScreenAd_Closed.raise();
        if (!f.reloadBeforeClosing) m->requestAndLoad(f.format, slot);
        print(*m, line, slot, error);
        // A failed opening passes its error and therefore never counts as a received reward.
        if (f.rewardReceivedOnClose && !error) {
            backend().gameAnalytics().addAdEvent(GameAdAction::RewardReceived, f.adType, "Admob",
                                                 f.placement);
        }
    };
    // Both subscriptions keep their own copy of ended, which is a local of this routine. The error
    // pointer is used only during the call.
    ad->onClosed.subscribe([ended, &f] { ended(f.closed, nullptr); });
    ad->onFailedToOpen.subscribe(
        [ended, &f](const AdError& error) { ended(f.failedToOpen, &error); });
}

// Fills one slot asynchronously. Low memory, an empty unit table and a bad slot each end the
// request with a line before the current ad is touched.
template <class Unit, class Ad>
void requestAndLoad(AdmobManager& m, const ListFormatTraits<Unit, Ad>& f, int slot) {
    if (m.lowRam) return m.PrintStatus(kLowRamLine);
    if ((m.*f.units).empty()) return print(m, f.loadUnitsNull, slot);
    if (!slotValid(m, f, slot)) return print(m, f.loadOutOfBound, slot);
    // The old ad goes before the request is sent, so the slot is empty until the answer arrives
    // and stays empty if the load fails.
    destroyIn(m.*f.ads, slot);
    std::weak_ptr<AdmobManager> self = m.self<AdmobManager>();
    Ad::load((m.*f.ids)[size_t(slot)], m.CreateAdRequest(),
             [self, &f, slot](std::shared_ptr<Ad> ad, std::optional<LoadAdError> error) {
                 // The answer can come after the manager has gone; the loaded ad is then not
                 // stored.
                 auto owner = alive(self);
                 if (!owner) return;
                 if (error) return print(*owner, f.loadFailed, slot, &*error);
                 if (!ad) return print(*owner, f.loadUnexpected, slot);
                 // The list may have been resized since the request, so the slot that was valid
                 // then is tested again before it is written.
                 if (!slotValid(owner.get()->*f.ads, slot)) return;
                 (owner.get()->*f.ads)[size_t(slot)] = ad;
                 registerHandlers(*owner, f, ad, slot);
             });
}

// The checks in their order, each ending the request with its line (the rewarded formats
// then run neither callback); then the ad if it is ready, else the failure callback and a
// reload of the slot.
template <class Unit, class Ad>
void show(AdmobManager& m, const ListFormatTraits<Unit, Ad>& f, int slot, const AdCallback& reward,
          const AdCallback& failed) {
    if (m.lowRam) return m.PrintStatus(kLowRamLine);
    if ((m.*f.units).empty()) return m.PrintStatus(f.unitsNull);
    // The flags of all full-screen formats count here, so a rewarded ad on screen also holds back
    // an interstitial.
    if (m.AnyFullScreenAdShowing()) return m.PrintStatus("AnyFullScreenAdShowing == true");
    // Unlike the three checks above, a bad slot does run the failure callback, before its line is
    // printed.
    if (!slotValid(m, f, slot)) {
        if (failed) failed();
        return print(m, f.showOutOfBound, slot);
    }
    auto& ads = m.*f.ads;
    if (ready(ads, slot)) {
        // The flag is set here without waiting for onOpened, so a second show in between is
        // already refused by AnyFullScreenAdShowing.
        present(*ads[size_t(slot)], reward);
        m.*f.showing = true;
        m.FullScreenAd_Shown.raise();
        // The report is optional in the row; a null entry sends nothing.
        if (f.reportShown) f.reportShown((m.*f.ids)[size_t(slot)]);
        return;
    }
    // The caller hears of the failure first. The reload then replaces whatever the slot holds,
    // including an ad that is loaded but can no longer be shown.
    if (failed) failed();
    requestAndLoad(m, f, slot);
    print(m, f.notReady, slot);
}

template <class Unit, class Ad>
void destroy(AdmobManager& m, const ListFormatTraits<Unit, Ad>& f, int slot) {
    if (m.lowRam) return m.PrintStatus(kLowRamLine);
    if ((m.*f.units).empty()) return m.PrintStatus(f.unitsNull);
    // Only the list of ads is checked, since dropping an ad needs no unit id. A missing slot is
    // logged as an error if the row has a line for it, otherwise it is ignored.
    if (!slotValid(m.*f.ads, slot)) {
        if (f.destroyMissingSlot) logError(formatLine(f.destroyMissingSlot, slot));
        return;
    }
    destroyIn(m.*f.ads, slot);
}

}  // namespace

// --- shared lines and reports ------------------------------------------------------------

std::string formatLine(const char* pattern, int slot, const AdError* error) {
    // Scans the pattern once and replaces each known placeholder; other characters are copied one
    // by one. The pattern must not be null. "Slot {slot}: {message}" with slot 2 and no error
    // gives "Slot 2: ".
    std::string out;
    for (const char* p = pattern; *p;) {
        std::string_view rest(p);
        if (rest.starts_with("{slot}")) {
            out += std::to_string(slot);
            // Each step equals the length of its placeholder, here the 6 characters of "{slot}",
            // and must change with it.
            p += 6;
        } else if (rest.starts_with("{error}")) {
            out += error ? error->toString() : "";
            p += 7;
        } else if (rest.starts_with("{message}")) {
            out += error ? error->getMessage() : "";
            p += 9;
        } else {
            out += *p++;
        }
    }
    return out;
}

// Sends one paid event to both analytics services. The item type goes only to the first, the label
// only to Firebase, in front of the unit id.
void reportPaidValue(const AdValue& value, const char* itemType, const std::string& unitId,
                     const std::string& label) {
    auto amount = static_cast<int32_t>(value.valueMicros);
    backend().gameAnalytics().addBusinessEvent(value.currencyCode, amount, itemType, unitId, "");
    // The Firebase handler may not exist; the first report has then still been sent.
    if (auto& logger = FirebaseAnalyticsHandler::Instance) {
        logger->LogFirebaseEvent("adValue.CurrencyCode = " + value.currencyCode,
                                 ", adValue.Value = " + std::to_string(amount), label + unitId);
    }
}

// The first service receives the type RewardedVideo, so only the placement text tells a rewarded
// interstitial apart there.
void reportRewardedInterstitialShown(const std::string& unitId) {
    backend().gameAnalytics().addAdEvent(GameAdAction::Show, GameAdType::RewardedVideo, "ADMOB",
                                         " RewardedInterstitialAdId " + unitId);
    if (auto& logger = FirebaseAnalyticsHandler::Instance) {
        logger->LogFirebaseEvent("Ad Action = Show", "Ad Type = RewardedInterstitial",
                                 ", RewardedInterstitial Ad Id = " + unitId);
    }
}

// --- the formats by name -----------------------------------------------------------------

bool AdmobManager::AnyFullScreenAdShowing() const {
    // The app-open ad has no row among the list formats, but its flag counts here too.
    return isShowingInterstitial || isShowingRewarded || isShowingRewardedInterstitial ||
           isShowingAppopen;
}

// withListFormat picks the row, and the generic lambda is compiled for each row type, which lets
// one body reach vectors of different element types.
bool AdmobManager::hasUnits(ListFormat format) const {
    return withListFormat(format, [this](const auto& f) { return !(this->*f.units).empty(); });
}

size_t AdmobManager::unitIdCount(ListFormat format) const {
    return withListFormat(format, [this](const auto& f) { return (this->*f.ids).size(); });
}

// A slot can exist with an empty id, so being in range is not enough.
bool AdmobManager::hasUnitId(ListFormat format, int slot) const {
    return withListFormat(format, [this, slot](const auto& f) {
        const auto& ids = this->*f.ids;
        return slotValid(ids, slot) && !ids[size_t(slot)].empty();
    });
}

// Tells only that an ad is stored; canShowAd also asks the ad whether it can be shown.
bool AdmobManager::holdsAd(ListFormat format, int slot) const {
    return withListFormat(format, [this, slot](const auto& f) {
        const auto& ads = this->*f.ads;
        return slotValid(ads, slot) && ads[size_t(slot)] != nullptr;
    });
}

bool AdmobManager::canShowAd(ListFormat format, int slot) const {
    return withListFormat(format,
                          [this, slot](const auto& f) { return ready(this->*f.ads, slot); });
}

const char* AdmobManager::unitsNullLine(ListFormat format) const {
    return withListFormat(format, [](const auto& f) { return f.unitsNull; });
}

void AdmobManager::requestAndLoad(ListFormat format, int slot) {
    // The bw:: is required: inside the class the plain name finds this member, which hides the
    // template.
    withListFormat(format, [this, slot](const auto& f) { bw::requestAndLoad(*this, f, slot); });
}

// --- the described entry points ----------------------------------------------------------

void AdmobManager::RequestAndLoadInterstitialAd(int slot) {
    bw::requestAndLoad(*this, kInterstitialTraits, slot);
}
void AdmobManager::ShowInterstitialAd(int slot) {
    // An interstitial has no reward, and a caller is not told of a failure, so both callbacks are
    // empty.
    bw::show(*this, kInterstitialTraits, slot, {}, {});
}
void AdmobManager::DestroyInterstitialAd(int slot) {
    bw::destroy(*this, kInterstitialTraits, slot);
}

void AdmobManager::RequestAndLoadRewardedAd(int slot) {
    bw::requestAndLoad(*this, kRewardedTraits, slot);
}
void AdmobManager::ShowRewardedAd(int slot, AdCallback reward, AdCallback failed) {
    // The callbacks are passed on by reference; present makes the copy that outlives this call.
    bw::show(*this, kRewardedTraits, slot, reward, failed);
}
void AdmobManager::DestroyRewardedlAd(int slot) {
    bw::destroy(*this, kRewardedTraits, slot);
}

void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int slot) {
    bw::requestAndLoad(*this, kRewardedInterstitialTraits, slot);
}
void AdmobManager::ShowRewardedInterstitalAd(int slot, AdCallback reward, AdCallback failed) {
    bw::show(*this, kRewardedInterstitialTraits, slot, reward, failed);
}
void AdmobManager::DestroyRewarded_InterstitalAd(int slot) {
    bw::destroy(*this, kRewardedInterstitialTraits, slot);
}

}  // namespace bw
