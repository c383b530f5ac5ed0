/*
 * Binds the ad-unit descriptors to their scene fields and turns a banner's configured size into
 * the SDK's AdSize. The full-screen descriptors share one helper for their two ids, while a banner
 * also registers its position and size. Resolving a size happens on demand and stores the result
 * in the descriptor, so the call changes the record it is made on.
 */
#include "ads/AdUnits.h"

#include <cctype>

#include "platform/core/Trim.h"

namespace bw {

namespace {

template <class R>
void reflectUnitIds(RecordBuilder<R>& r) {
    // The ids live in the shared base; name the field type so the member pointer converts.
    r.template field<std::string>("ANDROID", &R::ANDROID)
        .template field<std::string>("IOS", &R::IOS);
}

}  // namespace

std::optional<AdSize> _bannerAd::_AdSize() {
    switch (adSize) {
        case BannerAdSize::Banner:
            _adsize = AdSize::banner();
            break;
        case BannerAdSize::MediumRectangle:
            _adsize = AdSize::mediumRectangle();
            break;
        case BannerAdSize::IABBanner:
            _adsize = AdSize::iabBanner();
            break;
        case BannerAdSize::Leaderboard:
            _adsize = AdSize::leaderboard();
            break;
        case BannerAdSize::adaptiveSize:
            _adsize = AdSize::currentOrientationAnchoredAdaptive(AdSize::FullWidth);
            break;
        case BannerAdSize::adaptiveCustomSize_500:
            _adsize = AdSize::currentOrientationAnchoredAdaptive(500);
            break;
        // Same size as Banner: what makes it collapsible is the request extra that RequestBanner
        // adds.
        case BannerAdSize::collapsible:
            _adsize = AdSize::banner();
            break;
    }
    return _adsize;
}

// _adsize is left out because it is derived from adSize, not configured.
void _bannerAd::reflect(RecordBuilder<_bannerAd>& r) {
    r.field("ANDROID", &_bannerAd::ANDROID)
        .field("IOS", &_bannerAd::IOS)
        .field("_AdPosition", &_bannerAd::_AdPosition)
        .field("adSize", &_bannerAd::adSize);
}

void _InterstitialAd::reflect(RecordBuilder<_InterstitialAd>& r) {
    reflectUnitIds(r);
}
void _RewardedAd::reflect(RecordBuilder<_RewardedAd>& r) {
    reflectUnitIds(r);
}
void _RewardedInterstitalAd::reflect(RecordBuilder<_RewardedInterstitalAd>& r) {
    reflectUnitIds(r);
}
void _appOpen::reflect(RecordBuilder<_appOpen>& r) {
    reflectUnitIds(r);
}

// Builds a new string, so the result does not depend on the lifetime of text.
std::string trimmed(const std::string& text) {
    return std::string(trim(text));
}

}  // namespace bw
