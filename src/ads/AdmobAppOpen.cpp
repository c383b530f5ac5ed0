// The app-open ad of AdmobManager: loading, the 4-hour freshness, showing at launch and on
// return to the game, and its event handlers.
#include "ads/AdsController.h"
#include "ads/FullScreenFormats.h"
#include "platform/core/World.h"

namespace bw {

namespace {

// Without an active scene this is false, so a missing scene counts as not being at start-up.
bool startupSceneActive(const World& w) {
    return w.activeScene() && w.activeScene()->buildIndex() == 0;
}

}  // namespace

// The id must be set first, since LoadAppOpenAd passes _AppOpenAdId to the request.
void AdmobManager::Start_AppOpen() {
    _TestMode ? InitializeTestAppOpenAdId() : InitializeRealAppOpenAdId();
    LoadAppOpenAd();
}

void AdmobManager::LoadAppOpenAd() {
    PrintStatus("Loading app open ad.");
    if (lowRam) return PrintStatus(kLowRamLine);
    if (!CanShowAppOpen) return PrintStatus("CanShowAppOpen =false");
    // The ad held so far is not destroyed: it stays showable until the new one arrives.
    std::weak_ptr<AdmobManager> self = weakSelf();
    // The callback may arrive after the manager is gone, so it holds a weak pointer and does
    // nothing if the manager was freed or marked destroyed.
    AppOpenAd::load(_AppOpenAdId, CreateAdRequest(),
                    [self](std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> error) {
                        auto m = self.lock();
                        if (!m || m->destroyed()) return;
                        if (error) {
                            return m->PrintStatus("App open ad failed to load an ad with error : " +
                                                  error->toString());
                        }
                        if (!ad) {
                            return m->PrintStatus(
                                "Unexpected error: App open ad load event fired with  null ad and "
                                "null error.");
                        }
                        m->PrintStatus("App open ad loaded ");
                        m->_appOpenAd = ad;
                        // The lifetime runs from the ad's arrival, not from the request: with a
                        // 4-hour TIMEOUT, an ad that arrives at 10:00 is shown until just before
                        // 14:00.
                        m->_expireTime = Now() + TIMEOUT;
                        // The handlers go on before the possible show below, so that the opened,
                        // closed and failed events of a launch ad reach the manager.
                        m->RegisterEventHandlers(ad);
                        if (m->CanShowAppOpenAtStartup && m->gameObject() &&
                            startupSceneActive(m->gameObject()->world())) {
                            m->ShowAppOpenAdIfAvailable();
                        }
                        // The first ad to arrive uses up the launch chance, whether or not it was
                        // shown, so later loads just store their ad. A failed load returns earlier
                        // and leaves the chance for the next one.
                        m->CanShowAppOpenAtStartup = false;
                    });
}

void AdmobManager::ShowAppOpenAdIfAvailable() {
    if (AdsController::Instance && AdsController::Instance->_adsRemoved) {
        return PrintStatus("Ads Removed Through RemoveAds Function");
    }
    if (lowRam) return PrintStatus(kLowRamLine);
    if (!CanShowAppOpen) return PrintStatus("CanShowAppOpen =false");
    // Keeps the app-open ad from opening on top of another full-screen ad, for example when
    // OnAppStateChanged reports the return to the foreground.
    if (AnyFullScreenAdShowing()) return PrintStatus("AnyFullScreenAdShowing == true");
    Clock::time_point now = Now();
    if (now > _expireTime) {
        DestroyAppOpenAd();
        return PrintStatus("DateTime.Now > _expireTime ");
    }
    if (_appOpenAd && _appOpenAd->canShowAd() && now < _expireTime) {
        // The backdrop, the flag and the shown event all come before show(), so listeners are told
        // before the ad takes the screen. The closed and failed handlers undo this state.
        showBackdrop(true);
        isShowingAppopen = true;
        FullScreenAd_Shown.raise();
        _appOpenAd->show();
        HideActiveBannersForAppOpen();
        return PrintStatus("Showing app open ad.");
    }
    // Reached with no ad, with one that cannot be shown, or at the exact moment of expiry, when
    // now is neither above nor below _expireTime. A new ad is requested and this call shows
    // nothing itself.
    isShowingAppopen = false;
    LoadAppOpenAd();
    PrintStatus("App open ad is not ready yet.");
}

void AdmobManager::DestroyAppOpenAd() {
    if (lowRam) return PrintStatus(kLowRamLine);
    if (!_appOpenAd) return;
    PrintStatus("Destroying app open ad.");
    // The ad is destroyed through the pointer before the pointer is dropped; after that _appOpenAd
    // is empty and a second call returns early.
    _appOpenAd->destroy();
    _appOpenAd.reset();
}

void AdmobManager::OnAppStateChanged(AppState state) {
    if (lowRam) return PrintStatus(kLowRamLine);
    PrintStatus("App State changed to : " + std::string(appStateName(state)));
    // Other states are just logged; a return to the foreground goes through the full set of checks
    // in ShowAppOpenAdIfAvailable.
    if (state == AppState::Foreground) ShowAppOpenAdIfAvailable();
}

void AdmobManager::RegisterEventHandlers(const std::shared_ptr<AppOpenAd>& ad) {
    std::weak_ptr<AdmobManager> self = weakSelf();
    // Shared by the handlers below: it yields a strong pointer that keeps the manager alive while
    // a handler runs, or null once it is gone or destroyed.
    auto alive = [self]() -> std::shared_ptr<AdmobManager> {
        auto m = self.lock();
        return m && !m->destroyed() ? m : nullptr;
    };
    ad->onPaid.subscribe([alive](const AdValue& value) {
        auto m = alive();
        if (!m) return;
        reportPaidValue(value, "AppOpen ", m->_AppOpenAdId,
                        ", Formate = AppOpen, _AppOpen AdId = ");
    });
    ad->onOpened.subscribe([alive] {
        auto m = alive();
        if (!m) return;
        m->isShowingAppopen = true;
        m->showBackdrop(true);
        m->PrintStatus("App open ad full screen content opened.");
    });
    ad->onClosed.subscribe([alive] {
        auto m = alive();
        if (!m) return;
        // The flag is cleared before FullScreenAd_Closed is raised, so listeners already see the
        // ad as not showing. The next ad is requested right away to be ready for the next return.
        m->isShowingAppopen = false;
        m->showBackdrop(false);
        m->FullScreenAd_Closed.raise();
        m->ShowActiveBannersForAppOpen();
        m->LoadAppOpenAd();
        m->PrintStatus("App open ad full screen content closed.");
    });
    ad->onFailedToOpen.subscribe([alive](const AdError& error) {
        auto m = alive();
        if (!m) return;
        // ShowAppOpenAdIfAvailable has already raised the shown event before the failure is known,
        // so the closed event is raised here too and listeners get a matching pair.
        m->isShowingAppopen = false;
        m->FullScreenAd_Closed.raise();
        m->ShowActiveBannersForAppOpen();
        m->LoadAppOpenAd();
        m->showBackdrop(false);
        m->PrintStatus("App open ad failed to open full screen content with error : " +
                       error.toString());
    });
}

}  // namespace bw
