/*
 * Takes the game's ad requests and passes them to a network object: the AdMob, Max and AltAds
 * families each go to their own, while the All family tries the networks in the order of
 * adPriority and uses the first that can show. The instance that wins in awake starts the AdMob
 * manager, and onEnable ties that manager's full-screen events to hiding the banners behind a
 * backdrop and bringing them back. The loading variants of the All family run through Countdown,
 * which owns the timer panel and the time scale until the ad is asked for. The _adsRemoved flag,
 * read from the store at start-up and set by RemoveAds, holds back banners and interstitials at
 * the public entry points but not rewarded ads.
 */
#include "ads/AdsController.h"

#include "ads/AdsTesterSwitches.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "shell/PrefKeys.h"

namespace bw {

namespace {

// An empty reference is passed over, so each panel, background or backdrop object may be left
// unset.
void setShown(const ObjectRef& ref, bool shown) {
    if (Object* o = ref.get()) o->setActive(shown);
}

}  // namespace

void _loadingAdStuff::reflect(RecordBuilder<_loadingAdStuff>& r) {
    r.field("ShowWhenLoaded", &_loadingAdStuff::ShowWhenLoaded)
        .field("ShowBackground", &_loadingAdStuff::ShowBackground)
        .field("PauseTimeScale", &_loadingAdStuff::PauseTimeScale)
        .field("_CountdownTime", &_loadingAdStuff::_CountdownTime)
        .field("_Timer_Panel", &_loadingAdStuff::_Timer_Panel)
        .field("_BackGround", &_loadingAdStuff::_BackGround)
        .field("_CountdownDisplay", &_loadingAdStuff::_CountdownDisplay);
}

// --- lifecycle ---------------------------------------------------------------------------

void AdsController::awake() {
    // An earlier instance that has been destroyed does not count, so a new one can take its place.
    if (Instance && Instance.get() != this && !Instance->destroyed()) {
        // One facade per run; a second copy of the start-up scene would start a second
        // manager for nothing, so the copy goes without starting anything.
        gameObject()->world().destroy(gameObject());
        return;
    }
    Instance = self<AdsController>();
    // Only an object without a parent is registered to be kept alive.
    if (!gameObject()->parent()) gameObject()->world().keepAlive(gameObject());
    // A manager that is already set wins; the one on the same object is only the fallback.
    if (!_admobManager) _admobManager = Ref<AdmobManager>(getComponent<AdmobManager>());
    // The switches are applied before TestMode is copied to the manager, and the copy is made
    // before StartFunctions, which chooses between the local and the remote path by it.
    applyAdsTesterSwitches(*this, manager());
    if (AdmobManager* m = manager()) {
        m->_TestMode = TestMode;
        m->StartFunctions();
    }
    Store& s = store();
    // The first run writes a 0 so that the key exists from then on. Only a stored 1 means removed;
    // any other number reads as not removed.
    if (s.hasKey(PrefKeys::AdsRemoved)) {
        _adsRemoved = s.getInt(PrefKeys::AdsRemoved, 0) == 1;
    } else {
        s.setInt(PrefKeys::AdsRemoved, 0);
        _adsRemoved = false;
    }
}

void AdsController::onEnable() {
    AdmobManager* m = manager();
    if (!m) return;
    // The handlers hold the controller weakly, so an event that arrives after its end does
    // nothing, and the subscription does not keep it alive.
    std::weak_ptr<AdsController> self = this->self<AdsController>();
    // The returned subscriptions are kept because onDisable needs them to unsubscribe.
    shownSubscription_ = m->FullScreenAd_Shown.subscribe([self] {
        if (auto f = self.lock(); f && !f->destroyed()) f->HideActiveBanners_All();
    });
    closedSubscription_ = m->FullScreenAd_Closed.subscribe([self] {
        if (auto f = self.lock(); f && !f->destroyed()) f->ShowActiveBanners_All();
    });
}

void AdsController::onDisable() {
    if (AdmobManager* m = manager()) {
        m->FullScreenAd_Shown.unsubscribe(shownSubscription_);
        m->FullScreenAd_Closed.unsubscribe(closedSubscription_);
    }
    // Cleared with or without a manager, so the values of ended subscriptions are not used again.
    shownSubscription_ = closedSubscription_ = 0;
}

void AdsController::start() {
    // The panel stays hidden until beginCountdown turns it on.
    setShown(_LoadingAdStuff._Timer_Panel, false);
}

// The second argument has no effect: every text goes out as plain information, and only with
// DebugMode on.
void AdsController::PrintStatus(const std::string& text, bool /*errorLog*/) const {
    if (DebugMode) logInfo(text);
}

// The gate at the head of the public banner and interstitial calls; a true answer also leaves a
// status line. The rewarded calls do not ask it, so a player who removed the ads can still earn
// rewards by watching one.
bool AdsController::removed() {
    if (!_adsRemoved) return false;
    PrintStatus("Ads Removed Through RemoveAds Function");
    return true;
}

bool AdsController::FullScreenAdShowing() const {
    // Without a manager the answer is false.
    AdmobManager* m = manager();
    return m && m->AnyFullScreenAdShowing();
}

// Only the AdMob entry has a network behind it here. The null for any other entry is a normal
// answer that showFirstReady logs and skips.
AdsNetwork* AdsController::networkFor(AdNetwork entry) {
    return entry == AdNetwork::AdMob ? &admob_ : nullptr;
}

// --- backdrop ----------------------------------------------------------------------------

void AdsController::HideActiveBanners_All() {
    // Runs when a full-screen ad is shown: the banners go first, then the backdrop comes up.
    // ShowActiveBanners_All undoes the two steps in reverse order when the ad closes.
    if (AdmobManager* m = manager()) m->HideActiveBanners();
    setShown(BlackBackgroundImage, true);
}

void AdsController::ShowActiveBanners_All() {
    setShown(BlackBackgroundImage, false);
    if (AdmobManager* m = manager()) m->ShowActiveBanners();
}

// --- AdMob family: banners ---------------------------------------------------------------

void AdsController::ShowBannerAd_Admob(int slot) {
    // The gate sits here and not in ShowBanner_Admob, so a direct call of the latter shows a
    // banner even with ads removed.
    if (removed()) return;
    ShowBanner_Admob(slot);
}

void AdsController::HideBannerAd_Admob(int slot) {
    // Hiding and destroying are not gated by removed(): banners already on screen must still be
    // able to go after the ads were removed.
    HideBanner_Admob(slot);
}

void AdsController::HideAllBanners_Admob() {
    admob_.hideAllBanners();
}

void AdsController::DestroyBannerAd_Admob(int slot) {
    DestroyBanner_Admob(slot);
}

void AdsController::ShowBanner_Admob(int slot) {
    admob_.showBanner(slot);
}

void AdsController::HideBanner_Admob(int slot) {
    admob_.hideBanner(slot);
}

void AdsController::DestroyBanner_Admob(int slot) {
    admob_.destroyBanner(slot);
}

// --- AdMob family: full-screen -----------------------------------------------------------

void AdsController::ShowInterstitialAd_Admob() {
    if (removed()) return;
    // The calls without a slot argument use slot 0, here and in the rewarded calls below.
    ShowInterstitial_Admob(0);
}

void AdsController::ShowInterstitialAd_Loading_Admob() {
    if (removed()) return;
    ShowInterstitial_Loading_Admob(0);
}

void AdsController::ShowRewardedAd_Admob(AdCallback reward, AdCallback failed) {
    // No removed() test here, nor in the other rewarded calls. The callbacks are moved on, so they
    // must not be used after this line.
    ShowRewardedAd_Admob(0, std::move(reward), std::move(failed));
}

void AdsController::ShowRewardedAd_Loading_Admob(AdCallback reward, AdCallback failed) {
    ShowRewarded_Loading_Admob(0, std::move(reward), std::move(failed));
}

void AdsController::ShowRewardedInterstitialAd_Admob(AdCallback reward, AdCallback failed) {
    ShowRewardedInterstitialAd_Admob(0, std::move(reward), std::move(failed));
}

void AdsController::ShowRewardedInterstitial_Loading_Admob(AdCallback reward, AdCallback failed) {
    ShowRewardedInterstitial_Loading_Admob(0, std::move(reward), std::move(failed));
}

void AdsController::ShowInterstitial_Admob(int slot) {
    // An interstitial gives no reward and reports no failure to the caller, so both callbacks are
    // empty.
    admob_.show(ListFormat::Interstitial, slot, {}, {});
}

void AdsController::ShowRewardedAd_Admob(int slot, AdCallback reward, AdCallback failed) {
    admob_.show(ListFormat::Rewarded, slot, std::move(reward), std::move(failed));
}

void AdsController::ShowRewardedInterstitialAd_Admob(int slot, AdCallback reward,
                                                     AdCallback failed) {
    admob_.show(ListFormat::RewardedInterstitial, slot, std::move(reward), std::move(failed));
}

void AdsController::ShowInterstitial_Loading_Admob(int slot) {
    // Like ShowInterstitial_Admob this leaves the removed() test to the caller,
    // ShowInterstitialAd_Loading_Admob.
    admob_.showAfterCountdown(ListFormat::Interstitial, slot, {}, {});
}

void AdsController::ShowRewarded_Loading_Admob(int slot, AdCallback reward, AdCallback failed) {
    admob_.showAfterCountdown(ListFormat::Rewarded, slot, std::move(reward), std::move(failed));
}

void AdsController::ShowRewardedInterstitial_Loading_Admob(int slot, AdCallback reward,
                                                           AdCallback failed) {
    admob_.showAfterCountdown(ListFormat::RewardedInterstitial, slot, std::move(reward),
                              std::move(failed));
}

// The arguments decide the format: the overload with only a slot counts down to an interstitial,
// the one with callbacks to a rewarded ad. Both hand the routine back to the caller instead of
// starting it.
Routine AdsController::Countdown_Admob(int slot) {
    return admob_.countdown(ListFormat::Interstitial, slot, {}, {});
}

Routine AdsController::Countdown_Admob(int slot, AdCallback reward, AdCallback failed) {
    return admob_.countdown(ListFormat::Rewarded, slot, std::move(reward), std::move(failed));
}

Routine AdsController::Countdown_Admob_RewardedInterstitial(int slot, AdCallback reward,
                                                            AdCallback failed) {
    return admob_.countdown(ListFormat::RewardedInterstitial, slot, std::move(reward),
                            std::move(failed));
}

// --- countdowns --------------------------------------------------------------------------

float AdsController::beginCountdown() {
    setShown(_LoadingAdStuff._Timer_Panel, true);
    // Set both ways, because endCountdownPanel leaves the background object as it is and an
    // earlier count may have left it on.
    setShown(_LoadingAdStuff._BackGround, _LoadingAdStuff.ShowBackground);
    // Read before it is overwritten below; Countdown needs the value to tell whether time was
    // already stopped.
    float before = Time::timeScale();
    // Without PauseTimeScale the scale is still set, to 1: a game running at 0.5 goes at full
    // speed during the count.
    Time::setTimeScale(_LoadingAdStuff.PauseTimeScale ? 0.0f : 1.0f);
    return before;
}

void AdsController::showCountdown(int remaining) {
    // The display is optional; the count runs the same without it.
    if (Text* t = _LoadingAdStuff._CountdownDisplay.get()) t->setText(std::to_string(remaining));
}

void AdsController::endCountdownPanel() {
    // The loop in Countdown shows nothing lower than 1, so the final 0 is written here, just
    // before the panel goes.
    showCountdown(0);
    setShown(_LoadingAdStuff._Timer_Panel, false);  // the background object stays as it is
}

// The steps every countdown shares; the plan holds those in which the family members differ.
Routine AdsController::Countdown(CountdownPlan plan) {
    // The plan is taken by value, so its callbacks live in the routine's own frame across the
    // waits. The scale found here is used only for the test against 0 near the end.
    float before = beginCountdown();
    // The loads are asked for before the first wait, which gives them the whole count to finish.
    plan.requestMissing();
    int remaining = _LoadingAdStuff._CountdownTime;
    // A count of 3 shows 3, 2 and 1 for a second each and ends after about three seconds. A
    // _CountdownTime of 0 or less skips the loop, and the ad is asked for without any wait.
    while (remaining > 0) {
        showCountdown(remaining);
        // Real time is needed because beginCountdown may have set the time scale to 0, which would
        // stop a scaled wait for good.
        co_await WaitForSecondsRealtime(1);
        // Read as (ShowWhenLoaded && loaded()) ? 0 : remaining - 1. The test follows the wait, so
        // even an ad that is ready from the start leaves the panel up for one second, and loaded()
        // is not called while ShowWhenLoaded is off.
        remaining = _LoadingAdStuff.ShowWhenLoaded && plan.loaded() ? 0 : remaining - 1;
    }
    endCountdownPanel();
    // The AdMob family leaves a time scale of 0 found at the start alone; the All family
    // always goes back to 1.
    if (!plan.keepStoppedTime || before != 0) Time::setTimeScale(1);
    // Comes last, when the panel is hidden and the time scale has been dealt with, so the ad does
    // not open over the timer.
    plan.show();
}

// --- test hooks --------------------------------------------------------------------------

namespace {
// Wraps a member function without arguments as a callback. The controller is held weakly, so a
// reward that arrives after its end is dropped.
AdCallback logged(std::weak_ptr<AdsController> self, void (AdsController::*fn)()) {
    return [self, fn] {
        if (auto f = self.lock()) ((*f).*fn)();
    };
}
}  // namespace

void AdsController::Test_Reward() {
    PrintStatus("Reward Given");
}
void AdsController::Test_ShowReward_Admob() {
    // Only the reward callback is given; the failed one takes its default. The other test hooks of
    // this family do the same.
    ShowRewardedAd_Admob(logged(self<AdsController>(), &AdsController::Test_Reward));
}
void AdsController::Test_ShowRewardLoading_Admob() {
    ShowRewardedAd_Loading_Admob(logged(self<AdsController>(), &AdsController::Test_Reward));
}
void AdsController::Test_ShowRewardInter_Admob() {
    ShowRewardedInterstitialAd_Admob(logged(self<AdsController>(), &AdsController::Test_Reward));
}
void AdsController::Test_ShowRewardInterLoading_Admob() {
    ShowRewardedInterstitial_Loading_Admob(
        logged(self<AdsController>(), &AdsController::Test_Reward));
}

// --- Max family --------------------------------------------------------------------------

void AdsController::ShowBannerAd_Max(int slot) {
    // The Max family follows the AdMob pattern: banners and interstitials pass the removed() gate,
    // while hiding and rewarded ads do not.
    if (removed()) return;
    max_.showBanner(slot);
}
void AdsController::HideBannerAd_Max(int slot) {
    max_.hideBanner(slot);
}
void AdsController::HideAllBanners_Max() {
    max_.hideAllBanners();
}
void AdsController::ShowInterstitialAd_Max() {
    if (removed()) return;
    max_.show(ListFormat::Interstitial, 0, {}, {});
}
void AdsController::ShowInterstitialAd_Loading_Max() {
    if (removed()) return;
    max_.showAfterCountdown(ListFormat::Interstitial, 0, {}, {});
}
void AdsController::ShowRewardedAd_Max(AdCallback reward, AdCallback failed) {
    // Goes to the overload below, which takes the slot.
    ShowRewardedAd_Max(0, std::move(reward), std::move(failed));
}
void AdsController::ShowRewardedAd_Max(int slot, AdCallback reward, AdCallback failed) {
    max_.show(ListFormat::Rewarded, slot, std::move(reward), std::move(failed));
}
void AdsController::ShowRewardedAd_Loading_Max(AdCallback reward, AdCallback failed) {
    // Goes straight to the network with slot 0; this family has no loading call that takes a slot.
    max_.showAfterCountdown(ListFormat::Rewarded, 0, std::move(reward), std::move(failed));
}
void AdsController::ShowRewardedInterstitialAd_Max(AdCallback reward, AdCallback failed) {
    ShowRewardedInterstitialAd_Max(0, std::move(reward), std::move(failed));
}
void AdsController::ShowRewardedInterstitialAd_Max(int slot, AdCallback reward, AdCallback failed) {
    max_.show(ListFormat::RewardedInterstitial, slot, std::move(reward), std::move(failed));
}
void AdsController::ShowRewardedInterstitialAd_Loading_Max(AdCallback reward, AdCallback failed) {
    max_.showAfterCountdown(ListFormat::RewardedInterstitial, 0, std::move(reward),
                            std::move(failed));
}
void AdsController::Test_ShowReward_Max() {
    ShowRewardedAd_Max(logged(self<AdsController>(), &AdsController::Test_Reward_Max));
}
void AdsController::Test_ShowRewardedAd_Loading_Max() {
    ShowRewardedAd_Loading_Max(logged(self<AdsController>(), &AdsController::Test_Reward_Max));
}
void AdsController::Test_ShowRewardedInsterstitialAd_Max() {
    ShowRewardedInterstitialAd_Max(logged(self<AdsController>(), &AdsController::Test_Reward_Max));
}
void AdsController::Test_Reward_Max() {
    PrintStatus("Reward Given Max");
}

// --- AltAds family -----------------------------------------------------------------------

void AdsController::ShowBannerAd_AltAds(int slot) {
    // The same gating as in the other families: showing a banner or an interstitial asks
    // removed(), hiding, destroying and rewarded ads do not.
    if (removed()) return;
    altAds_.showBanner(slot);
}
void AdsController::HideBannerAd_AltAds(int slot) {
    altAds_.hideBanner(slot);
}
void AdsController::DestroyBannerAd_AltAds(int slot) {
    altAds_.destroyBanner(slot);
}
void AdsController::ShowInterstitialAd_AltAds() {
    if (removed()) return;
    altAds_.show(ListFormat::Interstitial, 0, {}, {});
}
void AdsController::ShowInterstitialAd_Loading_AltAds() {
    if (removed()) return;
    altAds_.showAfterCountdown(ListFormat::Interstitial, 0, {}, {});
}
void AdsController::ShowRewardedAd_AltAds(AdCallback reward, AdCallback failed) {
    // Rewarded calls of this family work on slot 0 only.
    altAds_.show(ListFormat::Rewarded, 0, std::move(reward), std::move(failed));
}
void AdsController::ShowRewardedAd_Loading_AltAds(AdCallback reward, AdCallback failed) {
    altAds_.showAfterCountdown(ListFormat::Rewarded, 0, std::move(reward), std::move(failed));
}
void AdsController::Test_ShowReward_AltAds() {
    ShowRewardedAd_AltAds(logged(self<AdsController>(), &AdsController::Test_Reward_AltAds));
}
void AdsController::Test_ShowRewardedAd_Loading_AltAds() {
    ShowRewardedAd_Loading_AltAds(
        logged(self<AdsController>(), &AdsController::Test_Reward_AltAds));
}
void AdsController::Test_Reward_AltAds() {
    PrintStatus("Reward Given AltAds");
}

// --- All family --------------------------------------------------------------------------

void AdsController::HideAllBanners_ALL() {
    // Does nothing without a manager, so RemoveAds can call it at any time.
    if (manager()) HideAllBanners_Admob();
}

// The network order outranks the format order: with {Rewarded, RewardedInterstitial} a rewarded
// interstitial of the first network is taken before a rewarded ad of the second. If no network can
// show any of the formats, the call ends without running either callback.
void AdsController::showFirstReady(std::initializer_list<ListFormat> formats,
                                   const AdCallback& reward, const AdCallback& failed) {
    // The loop runs over a copy, so it does not depend on adPriority staying unchanged while the
    // networks are called.
    for (AdNetwork entry : std::vector<AdNetwork>(adPriority)) {
        AdsNetwork* network = networkFor(entry);
        if (!network) {
            logError("No Ad Network is available");
            continue;
        }
        for (ListFormat format : formats) {
            // Only slot 0 is asked. The return ends the search, so at most one ad is requested per
            // call.
            if (network->canShow(format, 0)) return network->show(format, 0, reward, failed);
        }
    }
}

void AdsController::ShowInterstitialAd_All() {
    if (removed()) return;
    showFirstReady({ListFormat::Interstitial}, {}, {});
}

void AdsController::ShowRewardedAd_All(AdCallback reward, AdCallback failed) {
    // The order matters: within a network a rewarded ad is preferred and a rewarded interstitial
    // is the substitute.
    showFirstReady({ListFormat::Rewarded, ListFormat::RewardedInterstitial}, reward, failed);
}

void AdsController::ShowRewardedInterstitialAd_All(AdCallback reward, AdCallback failed) {
    showFirstReady({ListFormat::RewardedInterstitial}, reward, failed);
}

void AdsController::ShowInterstitialAd_Loading_All() {
    // Tested before the count so that no panel appears. ShowInterstitialAd_All tests again at the
    // end, so ads removed during the count are not shown either.
    if (removed()) return;
    startRoutine(CountdownInterstitial_All());
}

void AdsController::ShowRewardedAd_Loading_All(AdCallback reward, AdCallback failed) {
    startRoutine(CountdownRewarded_All(std::move(reward), std::move(failed)));
}

void AdsController::ShowRewardedInterstitialAd_Loading_All(AdCallback reward, AdCallback failed) {
    startRoutine(CountdownRewardedInterstitial_All(std::move(reward), std::move(failed)));
}

// Slot 0's missing ads of the formats are asked of every network of the build, and the count
// ends early (with ShowWhenLoaded) once any of them holds one.
Routine AdsController::countdownAll(std::vector<ListFormat> formats, std::function<void()> show) {
    // Both lambdas copy the formats, because they run inside the routine after this call has
    // returned. The count ends early on holds(), but the ad itself is chosen afresh by the show
    // step through canShow() and adPriority.
    return Countdown({
        .requestMissing =
            [this, formats] {
                for (AdsNetwork* network : networks()) {
                    for (ListFormat format : formats)
                        network->loadIfMissing(format, 0);
                }
            },
        .loaded =
            [this, formats] {
                // One ad of one format in one network is enough; the search stops at the first.
                for (AdsNetwork* network : networks()) {
                    for (ListFormat format : formats) {
                        if (network->holds(format, 0)) return true;
                    }
                }
                return false;
            },
        .keepStoppedTime = false,
        .show = std::move(show),
    });
}

Routine AdsController::CountdownInterstitial_All() {
    // The show step is the ordinary call without a countdown, so its gate and its choice of
    // network apply here too.
    return countdownAll({ListFormat::Interstitial}, [this] { ShowInterstitialAd_All(); });
}

Routine AdsController::CountdownRewarded_All(AdCallback reward, AdCallback failed) {
    // The callbacks are copied into the show step, which keeps them until the count is over. The
    // formats match those ShowRewardedAd_All looks for, so what is loaded is what can be shown.
    return countdownAll({ListFormat::Rewarded, ListFormat::RewardedInterstitial},
                        [this, reward, failed] { ShowRewardedAd_All(reward, failed); });
}

Routine AdsController::CountdownRewardedInterstitial_All(AdCallback reward, AdCallback failed) {
    // Here only rewarded interstitials are loaded and waited for; a ready rewarded ad does not
    // shorten the count.
    return countdownAll({ListFormat::RewardedInterstitial},
                        [this, reward, failed] { ShowRewardedInterstitialAd_All(reward, failed); });
}

void AdsController::Test_Reward_All() {
    // The text differs per family, so the log tells which one gave the reward.
    PrintStatus("Reward Given All");
}
void AdsController::Test_ShowReward_All() {
    ShowRewardedAd_All(logged(self<AdsController>(), &AdsController::Test_Reward_All), {});
}
void AdsController::Test_ShowRewardedAd_Loading_All() {
    ShowRewardedAd_Loading_All(logged(self<AdsController>(), &AdsController::Test_Reward_All), {});
}
void AdsController::Test_ShowRewardedInsterstitialAd_All() {
    ShowRewardedInterstitialAd_All(logged(self<AdsController>(), &AdsController::Test_Reward_All),
                                   {});
}

// --- removing ads, scene change ----------------------------------------------------------

void AdsController::RemoveAds() {
    // The stored 1 is what awake reads on the next run, and the flag below makes removed() answer
    // true in this one. Banners on screen are not touched by that gate, so they are hidden
    // explicitly.
    store().setInt(PrefKeys::AdsRemoved, 1);
    _adsRemoved = true;
    HideAllBanners_ALL();
}

void AdsController::scenechange() {
    if (Object* o = gameObject()) o->world().loadScene(1);
}

// --- registration ------------------------------------------------------------------------

void AdsController::reflect(ClassBuilder<AdsController>& c) {
    using A = AdsController;
    c.field("TestMode", &A::TestMode)
        .field("DebugMode", &A::DebugMode)
        .field("_admobManager", &A::_admobManager)
        .field("isAdMobActive", &A::isAdMobActive)
        .field("isAltAdsActive", &A::isAltAdsActive)
        .field("isMaxActive", &A::isMaxActive)
        .field("adPriority", &A::adPriority)
        .field("_LoadingAdStuff", &A::_LoadingAdStuff)
        .field("BlackBackgroundImage", &A::BlackBackgroundImage);
    // The element type fixes the signature: each entry must be a member function taking one int,
    // here the slot.
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (A::*)(int)>>{
             {"ShowBannerAd_Admob", &A::ShowBannerAd_Admob},
             {"HideBannerAd_Admob", &A::HideBannerAd_Admob},
             {"DestroyBannerAd_Admob", &A::DestroyBannerAd_Admob},
             {"ShowBannerAd_Max", &A::ShowBannerAd_Max},
             {"HideBannerAd_Max", &A::HideBannerAd_Max},
             {"ShowBannerAd_AltAds", &A::ShowBannerAd_AltAds},
             {"HideBannerAd_AltAds", &A::HideBannerAd_AltAds},
             {"DestroyBannerAd_AltAds", &A::DestroyBannerAd_AltAds}}) {
        c.op(name, fn);
    }
    // The operations without arguments. Calls that take callbacks fit neither table, so by name
    // the rewarded ads are reached through the Test_ methods, which build their own callback. A
    // new operation has to be listed in one of the tables to be registered.
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (A::*)()>>{
             {"HideAllBanners_Admob", &A::HideAllBanners_Admob},
             {"ShowInterstitialAd_Admob", &A::ShowInterstitialAd_Admob},
             {"ShowInterstitialAd_Loading_Admob", &A::ShowInterstitialAd_Loading_Admob},
             {"Test_ShowReward_Admob", &A::Test_ShowReward_Admob},
             {"Test_ShowRewardLoading_Admob", &A::Test_ShowRewardLoading_Admob},
             {"Test_ShowRewardInter_Admob", &A::Test_ShowRewardInter_Admob},
             {"Test_ShowRewardInterLoading_Admob", &A::Test_ShowRewardInterLoading_Admob},
             {"HideAllBanners_Max", &A::HideAllBanners_Max},
             {"ShowInterstitialAd_Max", &A::ShowInterstitialAd_Max},
             {"ShowInterstitialAd_Loading_Max", &A::ShowInterstitialAd_Loading_Max},
             {"Test_ShowReward_Max", &A::Test_ShowReward_Max},
             {"Test_ShowRewardedAd_Loading_Max", &A::Test_ShowRewardedAd_Loading_Max},
             {"Test_ShowRewardedInsterstitialAd_Max", &A::Test_ShowRewardedInsterstitialAd_Max},
             {"ShowInterstitialAd_AltAds", &A::ShowInterstitialAd_AltAds},
             {"ShowInterstitialAd_Loading_AltAds", &A::ShowInterstitialAd_Loading_AltAds},
             {"Test_ShowReward_AltAds", &A::Test_ShowReward_AltAds},
             {"Test_ShowRewardedAd_Loading_AltAds", &A::Test_ShowRewardedAd_Loading_AltAds},
             {"HideAllBanners_ALL", &A::HideAllBanners_ALL},
             {"ShowInterstitialAd_All", &A::ShowInterstitialAd_All},
             {"ShowInterstitialAd_Loading_All", &A::ShowInterstitialAd_Loading_All},
             {"Test_ShowReward_All", &A::Test_ShowReward_All},
             {"Test_ShowRewardedAd_Loading_All", &A::Test_ShowRewardedAd_Loading_All},
             {"Test_ShowRewardedInsterstitialAd_All", &A::Test_ShowRewardedInsterstitialAd_All},
             {"RemoveAds", &A::RemoveAds},
             {"scenechange", &A::scenechange}}) {
        c.op(name, fn);
    }
}

}  // namespace bw
