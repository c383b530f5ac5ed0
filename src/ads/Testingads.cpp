/*
 * Button handlers that pass ad requests to the shared facade and do nothing while there is none.
 * Hiding a banner goes past the facade to its manager, and an earned reward comes back through a
 * callback that logs it.
 */
#include "ads/Testingads.h"

#include "ads/AdsController.h"
#include "platform/core/Log.h"

namespace bw {

void Testingads::ShowBanner(int slot) {
    if (auto& facade = AdsController::Instance) facade->ShowBannerAd_Admob(slot);
}

void Testingads::HideBanner(int slot) {
    auto& facade = AdsController::Instance;
    if (!facade) return;
    if (AdmobManager* m = facade->_admobManager.get()) m->Hide_BannerAd(slot);
}

void Testingads::ShowInterStitial() {
    if (auto& facade = AdsController::Instance) facade->ShowInterstitialAd_Max();
}

void Testingads::ShowRewarded() {
    auto& facade = AdsController::Instance;
    if (!facade) return;
    // The callback can run after this component is gone, so it holds only a weak reference and
    // then does nothing.
    std::weak_ptr<Testingads> self = this->self<Testingads>();
    facade->ShowRewardedAd_Admob([self] {
        if (auto t = self.lock()) t->REWARD();
    });
}

void Testingads::REWARD() {
    logInfo("REWARDED");
}

void Testingads::reflect(ClassBuilder<Testingads>& c) {
    c.op("ShowBanner", &Testingads::ShowBanner)
        .op("HideBanner", &Testingads::HideBanner)
        .op("ShowInterStitial", &Testingads::ShowInterStitial)
        .op("ShowRewarded", &Testingads::ShowRewarded)
        .op("REWARD", &Testingads::REWARD);
}

}  // namespace bw
