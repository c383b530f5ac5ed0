#pragma once
// The ad-unit descriptors set in the scene: one record per configured unit, with its live
// ids, and for banners the slot's position and size.
#include <optional>
#include <string>

#include "platform/ads_sdk/AdSize.h"
#include "platform/ads_sdk/AdTypes.h"
#include "platform/core/FieldCodec.h"

namespace bw {

// Banner sizes as the scene names them (whole numbers in scene files).
enum class BannerAdSize {
    Banner = 0,
    MediumRectangle = 1,
    IABBanner = 2,
    Leaderboard = 3,
    adaptiveSize = 4,
    adaptiveCustomSize_500 = 5,
    collapsible = 6
};

// One banner slot.
struct _bannerAd {
    std::string ANDROID;  // live unit id
    std::string IOS;      // only published as a remote default
    AdPosition _AdPosition = AdPosition::Bottom;
    BannerAdSize adSize = BannerAdSize::Banner;
    std::optional<AdSize> _adsize;  // last resolved from adSize; null until set

    // Resolves adSize again (a value above 6 leaves the last one) and returns it.
    std::optional<AdSize> _AdSize();
    static void reflect(RecordBuilder<_bannerAd>& r);
};

// The full-screen formats' descriptors: live ids only.
struct _FullScreenUnit {
    std::string ANDROID;
    std::string IOS;
};

struct _InterstitialAd : _FullScreenUnit {
    static void reflect(RecordBuilder<_InterstitialAd>& r);
};
struct _RewardedAd : _FullScreenUnit {
    static void reflect(RecordBuilder<_RewardedAd>& r);
};
struct _RewardedInterstitalAd : _FullScreenUnit {
    static void reflect(RecordBuilder<_RewardedInterstitalAd>& r);
};
struct _appOpen : _FullScreenUnit {
    static void reflect(RecordBuilder<_appOpen>& r);
};

// Leading and trailing white space removed.
std::string trimmed(const std::string& text);

}  // namespace bw
