// The unit-id tables of every format and the banner slots of AdmobManager.
#include <cstdio>

#include "ads/FullScreenFormats.h"
#include "platform/core/Log.h"

namespace bw {

namespace {

// In test mode this one id fills the whole banner table, whatever the number of slots.
constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestAppOpenId = "ca-app-pub-3940256099942544/9257395921";

// Works for any record with an ANDROID field. The result keeps the order and length of the units,
// so a slot number picks the same entry in both; a blank id stays as an empty entry instead of
// shifting the later ones.
template <class Unit>
std::vector<std::string> liveIds(const std::vector<Unit>& units) {
    std::vector<std::string> ids;
    ids.reserve(units.size());
    for (const auto& u : units)
        ids.push_back(trimmed(u.ANDROID));
    return ids;
}

// A list format's id table: the test unit in every entry, or the trimmed live ids.
template <class Unit, class Ad>
void testIds(AdmobManager& m, const ListFormatTraits<Unit, Ad>& f) {
    (m.*f.ids).assign((m.*f.units).size(), f.testUnitId);
}
template <class Unit, class Ad>
void realIds(AdmobManager& m, const ListFormatTraits<Unit, Ad>& f) {
    // f.ids and f.units are pointers to members, and the dot binds tighter than .*, so this reads
    // as m.*(f.ids). The calls in the neighbouring helpers need the extra parentheses because a
    // call also binds tighter than .*.
    m.*f.ids = liveIds(m.*f.units);
}
// The id table, then one empty ad place per id.
template <class Unit, class Ad>
void startFormat(AdmobManager& m, const ListFormatTraits<Unit, Ad>& f) {
    // The ids come first because the ad table takes its length from them: two ids give two empty
    // places.
    m._TestMode ? testIds(m, f) : realIds(m, f);
    (m.*f.ads).assign((m.*f.ids).size(), nullptr);
}

// The three positions along the upper edge count as top; the app-open hiding below uses this to
// choose its slots.
bool isTop(AdPosition p) {
    return p == AdPosition::Top || p == AdPosition::TopLeft || p == AdPosition::TopRight;
}

}  // namespace

// --- tables ------------------------------------------------------------------------------

void AdmobManager::InitializeTestBannerAdIds() {
    // Sized by the configured units, so three units give three copies of the test id and slot
    // numbers stay valid in test mode.
    _BannerAdId.assign(_BannerAdUnit.size(), kTestBannerId);
}

void AdmobManager::InitializeRealBannerAdIds() {
    _BannerAdId = liveIds(_BannerAdUnit);
}

// Views left from an earlier start are destroyed before their pointers are overwritten. The view
// table and the three flag tables get the same length here, and the slot methods rely on that when
// they check the index against the views and then use it on the flags.
void AdmobManager::InitializeBannerViews() {
    size_t n = _BannerAdUnit.size();
    for (auto& view : _bannerViews) {
        if (view) view->destroy();
    }
    _bannerViews.assign(n, nullptr);
    _bannerLoaded.assign(n, false);
    _bannerShowing.assign(n, false);
    _bannerShowingForAllADs.assign(n, false);
}

// Both steps size their tables from _BannerAdUnit, which bannerSlotValid later checks together
// with them.
void AdmobManager::Start_Banner() {
    _TestMode ? InitializeTestBannerAdIds() : InitializeRealBannerAdIds();
    InitializeBannerViews();
}

// This and the five methods after it bind the shared templates to one format; the traits object
// says which tables of the manager are read and written.
void AdmobManager::InitializeTestInterstitialAdIds() {
    testIds(*this, kInterstitialTraits);
}
void AdmobManager::InitializeRealInterstitialAdIds() {
    realIds(*this, kInterstitialTraits);
}
void AdmobManager::InitializeTestRewardedAdIds() {
    testIds(*this, kRewardedTraits);
}
void AdmobManager::InitializeRealRewardedAdIds() {
    realIds(*this, kRewardedTraits);
}
void AdmobManager::InitializeTestRewardedInterstitialAdIds() {
    testIds(*this, kRewardedInterstitialTraits);
}
void AdmobManager::InitializeRealRewardedInterstitialAdIds() {
    realIds(*this, kRewardedInterstitialTraits);
}

// Starting a format again replaces its id table and empties its ad places; nothing is requested
// here.
void AdmobManager::Start_Interstitial() {
    startFormat(*this, kInterstitialTraits);
}
void AdmobManager::Start_Rewarded() {
    startFormat(*this, kRewardedTraits);
}
void AdmobManager::Start_RewardedInterstitial() {
    startFormat(*this, kRewardedInterstitialTraits);
}

void AdmobManager::InitializeTestAppOpenAdId() {
    _AppOpenAdId = kTestAppOpenId;
}

void AdmobManager::InitializeRealAppOpenAdId() {
    // Trimmed like the live ids of the other formats, so stray white space in the scene's field
    // does not become part of the id.
    _AppOpenAdId = trimmed(_AppOpenAdUnit.ANDROID);
}

// --- banner slots ------------------------------------------------------------------------

bool AdmobManager::bannerSlotValid(int slot, const char* operation) const {
    // The sign is tested before the cast, as a negative slot would turn into a huge unsigned
    // number. With two slots, 0 and 1 pass, while -1 and 2 are logged and refused.
    if (slot >= 0 && size_t(slot) < _bannerViews.size() && size_t(slot) < _BannerAdId.size() &&
        size_t(slot) < _BannerAdUnit.size()) {
        return true;
    }
    logError(std::string(operation) + ": banner slot " + std::to_string(slot) +
             " does not exist (" + std::to_string(_bannerViews.size()) + " slots)");
    return false;
}

// A plain request shared by the formats; RequestBanner adds its collapsible extra to its own copy.
AdRequest AdmobManager::CreateAdRequest() const {
    return AdRequest{};
}

// Replaces whatever view the slot holds and starts a load. The outcome comes back through
// OnBannerAdLoaded or OnBannerAdLoadFailed; the returned view is null for a bad slot.
std::shared_ptr<BannerView> AdmobManager::RequestBanner(int slot) {
    if (!bannerSlotValid(slot, "RequestBanner")) return nullptr;
    if (auto& old = _bannerViews[size_t(slot)]) {
        old->destroy();
        old.reset();
    }
    _bannerAd& unit = _BannerAdUnit[size_t(slot)];
    // _AdSize() resolves the size from the unit's adSize at each request, so a changed setting
    // takes effect with the next view.
    auto view =
        std::make_shared<BannerView>(_BannerAdId[size_t(slot)], unit._AdSize(), unit._AdPosition);
    _bannerViews[size_t(slot)] = view;
    AdRequest request = CreateAdRequest();
    // The extra names the edge the banner is anchored to. Just the plain Top and Bottom positions
    // have one; a collapsible unit in a corner is requested without it.
    if (unit.adSize == BannerAdSize::collapsible) {
        if (unit._AdPosition == AdPosition::Top) request.extras["collapsible"] = "top";
        if (unit._AdPosition == AdPosition::Bottom) request.extras["collapsible"] = "bottom";
    }
    view->loadAd(request);
    // The handlers capture the slot number and a weak pointer, so a view that outlives the manager
    // cannot call into it.
    std::weak_ptr<AdmobManager> self = weakSelf();
    view->onLoaded.subscribe([self, slot] {
        if (auto m = self.lock(); m && !m->destroyed()) m->OnBannerAdLoaded(slot);
    });
    view->onLoadFailed.subscribe([self, slot](const LoadAdError& error) {
        if (auto m = self.lock(); m && !m->destroyed()) m->OnBannerAdLoadFailed(error, slot);
    });
    return view;
}

void AdmobManager::Show_BannerAd(int slot) {
    if (lowRam) return;
    if (!bannerSlotValid(slot, "Show_BannerAd")) return;
    size_t i = size_t(slot);
    if (_bannerShowing[i]) return;
    // Set before the request, because OnBannerAdLoaded reads it to decide whether the arriving
    // banner stays visible. It also makes a second call during the load return early, without a
    // second request.
    _bannerShowing[i] = true;
    if (_bannerLoaded[i] && _bannerViews[i]) {
        _bannerViews[i]->show();
    } else if (!_bannerLoaded[i]) {
        RequestBanner(slot);
    }
}

// Also works while the banner is still loading: the cleared flag makes OnBannerAdLoaded hide it on
// arrival.
void AdmobManager::Hide_BannerAd(int slot) {
    if (!bannerSlotValid(slot, "Hide_BannerAd")) return;
    _bannerShowing[size_t(slot)] = false;
    // A slot parked under a full-screen ad that the game hides meanwhile (a level starting
    // behind the loading screen's interstitial) stays hidden when the ad closes: the game's
    // last word about a slot is the one that holds.
    _bannerShowingForAllADs[size_t(slot)] = false;
    if (auto& view = _bannerViews[size_t(slot)]) view->hide();
}

void AdmobManager::Destroy_BannerAd(int slot) {
    if (!bannerSlotValid(slot, "Destroy_BannerAd")) return;
    size_t i = size_t(slot);
    if (_bannerViews[i]) {
        _bannerViews[i]->destroy();
        _bannerViews[i].reset();
    }
    // With the loaded and showing flags cleared, the next Show_BannerAd starts from nothing and
    // requests a new view.
    _bannerLoaded[i] = false;
    _bannerShowing[i] = false;
    _bannerShowingForAllADs[i] = false;
    PrintStatus("_Banner Destroy Called");
}

void AdmobManager::OnBannerAdLoaded(int slot) {
    if (slot < 0 || size_t(slot) >= _bannerViews.size()) return;
    size_t i = size_t(slot);
    _bannerLoaded[i] = true;
    // The game may have hidden the slot while its banner was loading, so a banner that is no
    // longer wanted is hidden as soon as it arrives.
    if (!_bannerShowing[i]) Hide_BannerAd(slot);
    auto& view = _bannerViews[i];
    // The slot can be empty by now; the log then gets an empty response and a size of 0 by 0.
    auto info = view ? view->getResponseInfo() : std::nullopt;
    PrintStatus("Banner view loaded an ad with response : " + (info ? info->toString() : ""));
    char line[96];
    std::snprintf(line, sizeof line, "Ad Height: %g, width: %g",
                  view ? double(view->getHeightInPixels()) : 0.0,
                  view ? double(view->getWidthInPixels()) : 0.0);
    PrintStatus(line);
}

void AdmobManager::OnBannerAdLoadFailed(const LoadAdError& error, int slot) {
    if (slot < 0 || size_t(slot) >= _bannerLoaded.size()) return;
    _bannerLoaded[size_t(slot)] = false;
    PrintStatus("_bannerViews " + std::to_string(slot) +
                " Banner ad failed to load with error: " + error.toString());
}

// --- banners around full-screen ads ------------------------------------------------------

void AdmobManager::HideActiveBanners() {
    if (!HideBannerWhenShowingFullScreenAd) return;
    for (size_t i = 0; i < _bannerViews.size(); ++i) {
        if (!_bannerViews[i] || !_bannerShowing[i]) continue;
        _bannerViews[i]->hide();
        _bannerShowing[i] = false;
        _bannerShowingForAllADs[i] = true;
    }
}

// Brings back the parked slots and no others, so a banner that was hidden before the ad stays
// hidden.
void AdmobManager::ShowActiveBanners() {
    if (!HideBannerWhenShowingFullScreenAd) return;
    for (size_t i = 0; i < _bannerViews.size(); ++i) {
        if (!_bannerViews[i] || !_bannerShowingForAllADs[i]) continue;
        _bannerViews[i]->show();
        _bannerShowing[i] = true;
        _bannerShowingForAllADs[i] = false;
    }
}

void AdmobManager::HideActiveBannersForAppOpen() {
    if (HideBannerWhenShowingFullScreenAd) return;  // the general pair already covers app-open
    // The second bound is needed because the position is read from _BannerAdUnit. Bottom banners
    // fail isTop and stay on screen during the app-open ad.
    for (size_t i = 0; i < _bannerViews.size() && i < _BannerAdUnit.size(); ++i) {
        if (!_bannerViews[i] || !_bannerShowing[i] || !HideTopBannersWhenShowingAppOpen ||
            !isTop(_BannerAdUnit[i]._AdPosition)) {
            continue;
        }
        _bannerViews[i]->hide();
        _bannerShowing[i] = false;
        _bannerShowingForAllADs[i] = true;
    }
}

void AdmobManager::ShowActiveBannersForAppOpen() {
    // Under the same settings that let the hiding method park a slot. The position is not tested
    // again, since the parked flag already marks the slots to restore.
    if (HideBannerWhenShowingFullScreenAd || !HideTopBannersWhenShowingAppOpen) return;
    for (size_t i = 0; i < _bannerViews.size(); ++i) {
        if (!_bannerViews[i] || !_bannerShowingForAllADs[i]) continue;
        _bannerViews[i]->show();
        _bannerShowing[i] = true;
        _bannerShowingForAllADs[i] = false;
    }
}

}  // namespace bw
