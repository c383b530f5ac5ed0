#pragma once
// The facade's Max and AltAds families: networks this build leaves out. Nothing is ever
// ready on them, so the All family passes them by; no callback of theirs ever runs.
#include "ads/AdsNetwork.h"

namespace bw {

class AdsController;

// Every entry point says that the network is missing, on the facade's status lines.
class MaxNetwork final : public AdsNetwork {
  public:
    explicit MaxNetwork(const AdsController& facade) : facade_(facade) {}

    void showBanner(int slot) override;
    void hideBanner(int slot) override;
    void hideAllBanners() override;
    void destroyBanner(int slot) override;
    void show(ListFormat format, int slot, AdCallback reward, AdCallback failed) override;
    void showAfterCountdown(ListFormat format, int slot, AdCallback reward,
                            AdCallback failed) override;
    bool canShow(ListFormat, int) const override { return false; }
    bool holds(ListFormat, int) const override { return false; }
    void loadIfMissing(ListFormat, int) override {}

  private:
    void missing() const;
    const AdsController& facade_;
};

// Every entry point does nothing.
class AltAdsNetwork final : public AdsNetwork {
  public:
    void showBanner(int) override {}
    void hideBanner(int) override {}
    void hideAllBanners() override {}
    void destroyBanner(int) override {}
    void show(ListFormat, int, AdCallback, AdCallback) override {}
    void showAfterCountdown(ListFormat, int, AdCallback, AdCallback) override {}
    bool canShow(ListFormat, int) const override { return false; }
    bool holds(ListFormat, int) const override { return false; }
    void loadIfMissing(ListFormat, int) override {}
};

}  // namespace bw
