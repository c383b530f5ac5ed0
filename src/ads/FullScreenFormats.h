#pragma once
// The list formats of AdmobManager (interstitial, rewarded, rewarded interstitial) as a table
// of traits, one row per format: where the format keeps its units, unit ids, loaded ads and
// showing flag, its test unit and remote keys, and the lines and reports of its life. One
// routine per step (the id table, load, event handlers, show, destroy, the remote keys) reads
// the row it is given; the rows stand side by side at the end of this file. Read by the
// Admob*.cpp files only: the facade names the formats by ListFormat.
//
// Lines: "{slot}" stands for the slot number, "{error}" for the error as text and "{message}"
// for its message alone; a null line is not written.
#include <memory>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "platform/backend/GameAnalytics.h"

namespace bw {

template <class Unit, class Ad>
struct ListFormatTraits {
    ListFormat format;

    // --- where the format lives in the manager -------------------------------------------
    std::vector<Unit> AdmobManager::*units;
    std::vector<std::string> AdmobManager::*ids;
    std::vector<std::shared_ptr<Ad>> AdmobManager::*ads;
    bool AdmobManager::*showing;
    const char* testUnitId;       // the network's published test unit
    const char* remoteKeyPrefix;  // + "ANDROID_" or "IOS_" + slot

    // --- lines ---------------------------------------------------------------------------
    const char* unitsNull;           // show and destroy without units
    const char* loadUnitsNull;       // load without units
    const char* loadOutOfBound;      // load for a slot beyond the ids
    const char* loadFailed;          // the network's load error
    const char* loadUnexpected;      // neither an ad nor an error
    const char* showOutOfBound;      // show for a slot beyond the ids (after the failure callback)
    const char* notReady;            // show with nothing ready (after the reload)
    const char* opened;              // full screen content opened
    const char* closed;              // ... closed
    const char* failedToOpen;        // ... failed to open
    const char* destroyMissingSlot;  // an error line; null: a slot beyond the ids is ignored

    // --- reports -------------------------------------------------------------------------
    const char* paidItemType;  // the business event's item type
    const char* paidLabel;     // the backend event's value, before the unit id
    GameAdType adType;         // the ad events on opening and closing
    const char* placement;
    bool reloadBeforeClosing;    // reload first, then clear the flag and raise the close
    bool rewardReceivedOnClose;  // the reward-received ad event on every close
    void (*reportShown)(const std::string& unitId);  // after a show; null: nothing
};

using InterstitialTraits = ListFormatTraits<_InterstitialAd, InterstitialAd>;
using RewardedTraits = ListFormatTraits<_RewardedAd, RewardedAd>;
using RewardedInterstitialTraits = ListFormatTraits<_RewardedInterstitalAd, RewardedInterstitialAd>;

inline constexpr const char* kLowRamLine = "LowRAM so returning without destroy banner";

// pattern with its "{slot}", "{error}" and "{message}" filled in.
std::string formatLine(const char* pattern, int slot, const AdError* error = nullptr);

// The paid-value report of every full-screen format: the game-analytics business event
// first, the backend event second. The amount is the micro-units cut to 32 bits.
void reportPaidValue(const AdValue& value, const char* itemType, const std::string& unitId,
                     const std::string& label);

// A rewarded interstitial shown: the game-analytics ad event with network "ADMOB" and the
// backend event "Ad Action = Show".
void reportRewardedInterstitialShown(const std::string& unitId);

// --- the table ---------------------------------------------------------------------------

inline constexpr InterstitialTraits kInterstitialTraits{
    .format = ListFormat::Interstitial,
    .units = &AdmobManager::_InterstitialAdUnit,
    .ids = &AdmobManager::InterstitialAdId,
    .ads = &AdmobManager::_interstitialAd,
    .showing = &AdmobManager::isShowingInterstitial,
    .testUnitId = "ca-app-pub-3940256099942544/1033173712",
    .remoteKeyPrefix = "Admob_Interstitial_",
    .unitsNull = "_InterstitialAdUnit is Null",
    .loadUnitsNull = nullptr,
    .loadOutOfBound = "_interstitialAd {slot} is Out of bound",
    .loadFailed = "Interstitial ad {slot} failed to load an ad with error : {error}",
    .loadUnexpected =
        "Unexpected error: Interstitial ad  {slot} load event fired with null ad and null error.",
    .showOutOfBound = "Interstitial Ad {slot} is Out of bound",
    .notReady = "Interstitial ad {slot} is not ready yet.",
    .opened = nullptr,
    .closed = "Interstitial ad {slot} full screen content closed. ",
    .failedToOpen =
        "Interstitial ad {slot} failed to open full screen content with error : {error}",
    .destroyMissingSlot = nullptr,
    .paidItemType = "InterStitial ad id",
    .paidLabel = ", Formate = Interstitial, Interstitial Ad Id = ",
    .adType = GameAdType::Interstitial,
    .placement = "<InterStitial>",
    .reloadBeforeClosing = true,
    .rewardReceivedOnClose = false,
    .reportShown = nullptr,
};

inline constexpr RewardedTraits kRewardedTraits{
    .format = ListFormat::Rewarded,
    .units = &AdmobManager::_RewardedAdUnit,
    .ids = &AdmobManager::RewardedAdId,
    .ads = &AdmobManager::_rewardedAd,
    .showing = &AdmobManager::isShowingRewarded,
    .testUnitId = "ca-app-pub-3940256099942544/5224354917",
    .remoteKeyPrefix = "Admob_Rewarded_",
    .unitsNull = "_RewardedAdUnit is Null",
    .loadUnitsNull = "_RewardedAdUnit is Null",
    .loadOutOfBound = "Rewarded Ad {slot} is Out of bound",
    .loadFailed = "Rewarded ad failed to load an ad with error : {error}",
    .loadUnexpected = "Unexpected error: Rewarded load event fired with null ad and null error.",
    .showOutOfBound = nullptr,
    .notReady = nullptr,
    .opened = "Rewarded ad full screen content opened.",
    .closed = "Rewarded ad full screen content closed.",
    .failedToOpen = "Rewarded ad failed to open full screen content with error : {error}",
    .destroyMissingSlot = "DestroyRewardedlAd: rewarded slot {slot} does not exist",
    .paidItemType = "Rewarded",
    .paidLabel = ", Formate = Rewarded video, Rewarded Ad Id = ",
    .adType = GameAdType::RewardedVideo,
    .placement = "<RewardedAd>",
    .reloadBeforeClosing = false,
    .rewardReceivedOnClose = true,
    .reportShown = nullptr,
};

inline constexpr RewardedInterstitialTraits kRewardedInterstitialTraits{
    .format = ListFormat::RewardedInterstitial,
    .units = &AdmobManager::_RewardedInterstitalAdUnit,
    .ids = &AdmobManager::RewardedInterstitialAdId,
    .ads = &AdmobManager::_rewardedInterstitialAd,
    .showing = &AdmobManager::isShowingRewardedInterstitial,
    .testUnitId = "ca-app-pub-3940256099942544/5354046379",
    .remoteKeyPrefix = "Admob_RewardedInterstital_",
    .unitsNull = "_RewardedInterstitalAdUnit is Null",
    .loadUnitsNull = "_RewardedInterstitalAdUnit is Null",
    .loadOutOfBound = nullptr,
    .loadFailed = "RewardedInterstital ad failed to load with error: {message}",
    .loadUnexpected = "RewardedInterstital ad failed to load.",
    .showOutOfBound = "Rewarded_Interstitalad is not ready yet, failed.",
    .notReady = nullptr,
    .opened = "Rewarded interstitial ad full screen content opened.",
    .closed = "Rewarded interstitial ad full screen content closed.",
    .failedToOpen =
        "Rewarded interstitial ad failed to open full screen content with error : {error}",
    .destroyMissingSlot =
        "DestroyRewarded_InterstitalAd: rewarded-interstitial slot {slot} does not exist",
    .paidItemType = "RewardedInterstital ",
    .paidLabel = ", Formate = RewardedInterstitial, RewardedInterstitial Ad Id = ",
    .adType = GameAdType::RewardedVideo,
    .placement = "<Rewarded_InterstitialAd>",
    .reloadBeforeClosing = false,
    .rewardReceivedOnClose = true,
    .reportShown = &reportRewardedInterstitialShown,
};

// Calls fn with the row of format.
template <class Fn>
decltype(auto) withListFormat(ListFormat format, Fn&& fn) {
    switch (format) {
        case ListFormat::Rewarded:
            return fn(kRewardedTraits);
        case ListFormat::RewardedInterstitial:
            return fn(kRewardedInterstitialTraits);
        case ListFormat::Interstitial:
            break;
    }
    return fn(kInterstitialTraits);
}

}  // namespace bw
