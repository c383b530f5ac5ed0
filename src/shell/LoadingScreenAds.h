#pragma once
// The two entry points of the ads facade that the ad-showing loading screens (LoadingMM,
// loadads) call. The ads sit above the shell, so the ads module hands them down when it
// registers its components (ads/AdsComponents.cpp); each reaches the facade through
// AdsController::Instance and does nothing while no facade is published. In a program
// without the ads they stay unset and the loading screens ask for no ads.
namespace bw {

struct LoadingScreenAds {
    void (*ShowBannerAd_Admob)(int slot) = nullptr;
    void (*ShowInterstitialAd_Loading_Admob)() = nullptr;
};

inline LoadingScreenAds loadingScreenAds;

}  // namespace bw
