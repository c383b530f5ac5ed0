#pragma once
// The AdMob family of the facade: the network that does the work, through the ad-unit
// manager. Its countdowns run on the facade's panel (AdsController::Countdown).
#include "ads/AdsNetwork.h"
#include "platform/core/Routine.h"

namespace bw {

class AdmobManager;
class AdsController;

class AdmobNetwork final : public AdsNetwork {
  public:
    explicit AdmobNetwork(AdsController& facade) : facade_(facade) {}

    void showBanner(int slot) override;
    void hideBanner(int slot) override;
    void hideAllBanners() override;  // every banner slot, in order
    void destroyBanner(int slot) override;

    // Interstitial: shown when ready, else a load. Rewarded: a ready rewarded ad, else a
    // ready rewarded interstitial (with a rewarded load started), else failed and a
    // rewarded-interstitial load. Rewarded interstitial: shown when ready, else failed and a
    // load. Without units of the format (interstitial, rewarded) one line and no callback.
    void show(ListFormat format, int slot, AdCallback reward, AdCallback failed) override;
    // Without units of the format one line and no callback; else the countdown below.
    void showAfterCountdown(ListFormat format, int slot, AdCallback reward,
                            AdCallback failed) override;
    // Countdown_Admob and Countdown_Admob_RewardedInterstitial: the loads asked for at the
    // start, what ends the count early and the ad asked for at its end, by format.
    Routine countdown(ListFormat format, int slot, AdCallback reward, AdCallback failed);

    bool canShow(ListFormat format, int slot) const override;
    bool holds(ListFormat format, int slot) const override;
    void loadIfMissing(ListFormat format, int slot) override;

  private:
    AdmobManager* manager() const;
    AdsController& facade_;
};

}  // namespace bw
