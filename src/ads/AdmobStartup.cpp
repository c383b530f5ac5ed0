// The start-up of AdmobManager: the local and the remote path, the low-memory gate, consent,
// initialisation of the network, the first loads one second apart, and the remote unit ids.
#include "ads/ConsentController.h"
#include "ads/FullScreenFormats.h"
#include "platform/ads_sdk/Consent.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "services/FirebaseRemoteConfigHandler.h"

namespace bw {

namespace {

void addOnce(std::map<std::string, DefaultValue>& map, const std::string& key,
             const std::string& value) {
    // Adding a key twice is a mistake of the caller: the first default stands.
    if (!map.emplace(key, DefaultValue(value)).second) {
        logError("remote ad defaults: the dictionary already holds " + key +
                 "; its first default stands");
    }
}

// Each unit gives two entries, and its position in the list becomes the suffix: with the prefix
// "Admob_Banner_" and two units the keys are Admob_Banner_ANDROID_0, Admob_Banner_IOS_0,
// Admob_Banner_ANDROID_1 and Admob_Banner_IOS_1. assignFormat builds its keys the same way, so a
// change of the pattern has to be made in both.
template <class Unit>
void addFormat(std::map<std::string, DefaultValue>& map, const std::vector<Unit>& units,
               const std::string& prefix) {
    for (size_t i = 0; i < units.size(); ++i) {
        addOnce(map, prefix + "ANDROID_" + std::to_string(i), trimmed(units[i].ANDROID));
        addOnce(map, prefix + "IOS_" + std::to_string(i), trimmed(units[i].IOS));
    }
}

// Walks the ids and the units side by side and stops at the shorter list: with three units and two
// ids only indexes 0 and 1 are touched.
template <class Unit>
void assignFormat(FirebaseRemoteConfigHandler& store, std::vector<std::string>& ids,
                  std::vector<Unit>& units, const std::string& prefix) {
    for (size_t i = 0; i < units.size() && i < ids.size(); ++i) {
        std::string key = prefix + "ANDROID_" + std::to_string(i);
        // Taken once, before either write below, so both calls pass the same default.
        std::string fallback = trimmed(units[i].ANDROID);
        ids[i] = store.AddOrUpdateKey(key, ids[i], DefaultValue(fallback));
        units[i].ANDROID = store.AddOrUpdateKey(key, units[i].ANDROID, DefaultValue(fallback));
    }
}

}  // namespace

// Without remote config, or in test mode, the network is started at once with the local unit ids.
// Otherwise only the formats are set up and the defaults published here, and InitiliazeStuff waits
// for RemoteConfigUpdate. _TestMode must therefore be set before this call, as
// AdsController::awake does.
void AdmobManager::StartFunctions() {
    MobileAds::setAppPauseOnBackground(true);
    MobileAds::setRaiseAdEventsOnMainThread(true);
    if (!_UseRemoteConfig || _TestMode) {
        StartStuff();
        InitiliazeStuff();
        return;
    }
    StartStuff();
    // The defaults go into the store's dictionary before the store is asked to check its
    // initialisation below.
    StartRemoteConfigAdUnits();
    DictUpdated = true;
    if (FirebaseRemoteConfigHandler* store = _firebaseRemoteConfigHandler.get()) {
        store->CheckInitilization();
    } else {
        logError(
            "AdmobManager: _firebaseRemoteConfigHandler is not set; the remote ad units "
            "cannot be fetched and the ad network stays unstarted");
    }
}

void AdmobManager::StartStuff() {
    Start_Banner();
    Start_Interstitial();
    Start_Rewarded();
    Start_RewardedInterstitial();
    Start_AppOpen();
}

void AdmobManager::InitiliazeStuff() {
    deviceRam = float(Device::systemMemoryMB());
    // The limit is in gigabytes and the device's figure in megabytes, hence the factor: a limit of
    // 2 gives 2048, so a device with 1900 stops here and one with exactly 2048 goes on. Stopping
    // here skips consent, initialisation and the first loads.
    if (StopShowingAdsOnLowEndDevices && deviceRam < float(minRamSize_GB) * 1024.0f) {
        lowRam = true;
        return;
    }
    Start_UserConsent();
}

void AdmobManager::Start_UserConsent() {
    // A consent controller, when set, answers in place of the ad library's own consent state.
    bool canRequest = _consentController ? _consentController->CanRequestAds()
                                         : ConsentInformation::canRequestAds();
    if (canRequest) {
        InitializeGoogleMobileAds();
    } else {
        InitializeGoogleMobileAdsConsent();
    }
}

void AdmobManager::InitializeGoogleMobileAdsConsent() {
    PrintStatus("Google Mobile Ads gathering consent.");
    // The answer may come after the manager is gone, so the callback holds it weakly and checks
    // both the pointer and the destroyed state.
    std::weak_ptr<AdmobManager> self = weakSelf();
    auto done = [self](const Status& gathered) {
        auto m = self.lock();
        if (!m || m->destroyed()) return;
        if (!gathered) {
            m->PrintStatus("Failed to gather consent with error: " + gathered.error());
        } else {
            m->PrintStatus("Google Mobile Ads consent updated.");
        }
        // Reached after a failure as well as a success; the error changes only the status line
        // above.
        m->InitializeGoogleMobileAds();
    };
    if (ConsentController* c = _consentController.get()) {
        c->GatherConsent(done);
    } else {
        gatherConsent(done);
    }
}

void AdmobManager::InitializeGoogleMobileAds() {
    // _isInitialized has three states: empty before a start or after a failure, false while one is
    // running, true once it is complete. Any value stops a second start, and the failure branch
    // empties it again so that a later call can try anew. The callback captures nothing, so the
    // flag is shared rather than held per manager.
    if (_isInitialized.has_value()) return;
    _isInitialized = false;
    // Written whatever the debug switch says.
    MobileAds::initialize([](const InitializationStatus* status) {
        if (!status) {
            logError("Google Mobile Ads initialization failed.");
            _isInitialized.reset();
            return;
        }
        for (const auto& [className, adapter] : status->adapterStatusMap) {
            logInfo("Adapter " + className + " is " +
                    std::string(adapterStateName(adapter.initializationState)));
        }
        logInfo("Google Mobile Ads initialization complete.");
        _isInitialized = true;
    });
    // The routine waits a second before its first load, so the request configuration set below is
    // in place before any of these loads is asked for.
    startRoutine(InitiliazeAdUnits());
    bool canRequest = _consentController ? _consentController->CanRequestAds()
                                         : ConsentInformation::canRequestAds();
    if (!_TestMode && canRequest) {
        RequestConfiguration rc;
        rc.tagForChildDirectedTreatment = TagForChildDirectedTreatment::False;
        rc.tagForUnderAgeOfConsent = TagForUnderAgeOfConsent::False;
        rc.publisherFirstPartyIdEnabled = true;
        MobileAds::setRequestConfiguration(rc);
    }
}

// One wait precedes each load: with three units in total the loads are asked for after about 1, 2
// and 3 seconds. The wait runs on real time, so a time scale of 0 does not hold it up.
Routine AdmobManager::InitiliazeAdUnits() {
    for (ListFormat format : kListFormats) {
        for (size_t i = 0; i < unitIdCount(format); ++i) {
            co_await WaitForSecondsRealtime(1);
            requestAndLoad(format, int(i));
        }
    }
    co_await NextFrame();
}

// Fills whichever map it is given, so the store's dictionary and tempdict get the same keys and
// defaults. The app-open unit is a single one and its keys carry no index.
void AdmobManager::publishDefaults(std::map<std::string, DefaultValue>& map) const {
    addFormat(map, _BannerAdUnit, "Admob_Banner_");
    for (ListFormat format : kListFormats) {
        withListFormat(format,
                       [&](const auto& f) { addFormat(map, this->*f.units, f.remoteKeyPrefix); });
    }
    addOnce(map, "Admob_AppOpen_ANDROID", trimmed(_AppOpenAdUnit.ANDROID));
    addOnce(map, "Admob_AppOpen_IOS", trimmed(_AppOpenAdUnit.IOS));
}

void AdmobManager::StartRemoteConfigAdUnits() {
    if (FirebaseRemoteConfigHandler* store = _firebaseRemoteConfigHandler.get()) {
        publishDefaults(store->dict);
    }
}

void AdmobManager::RemoteConfigUpdate() {
    // The same test as in StartFunctions: on the local path the network was already started there.
    if (!_UseRemoteConfig || _TestMode) return;
    // The ids come first so that the loads which InitiliazeStuff leads to find the fetched values.
    // A later update assigns them again, while InitializeGoogleMobileAds ignores a repeated start.
    AssignRemoteConfigValues();
    InitiliazeStuff();
}

void AdmobManager::AssignRemoteConfigValues() {
    FirebaseRemoteConfigHandler* store = _firebaseRemoteConfigHandler.get();
    if (!store) return;
    assignFormat(*store, _BannerAdId, _BannerAdUnit, "Admob_Banner_");
    for (ListFormat format : kListFormats) {
        withListFormat(format, [&](const auto& f) {
            assignFormat(*store, this->*f.ids, this->*f.units, f.remoteKeyPrefix);
        });
    }
    std::string fallback = trimmed(_AppOpenAdUnit.ANDROID);
    _AppOpenAdId =
        store->AddOrUpdateKey("Admob_AppOpen_ANDROID", _AppOpenAdId, DefaultValue(fallback));
    _AppOpenAdUnit.ANDROID = store->AddOrUpdateKey("Admob_AppOpen_ANDROID", _AppOpenAdUnit.ANDROID,
                                                   DefaultValue(fallback));
    PrintStatus("Remote Config AssignRemoteConfigValues assigned");
}

void AdmobManager::JsonDataUpdate() {
    // Emptied first, since addOnce keeps an existing entry: without this a second call would keep
    // the old values and log every key as a duplicate.
    tempdict = {};
    UpdateJsonData();
}

void AdmobManager::UpdateJsonData() {
    publishDefaults(tempdict);
}

}  // namespace bw
