/*
 * Applies the tester's ad overrides to fields of the facade, its countdown panel and the manager.
 * A table pairs each setting key with a function that looks the key up and writes the value to its
 * target. Applying first warns about keys that neither the table nor the ads SDK knows, then runs
 * the whole table. A key with no override leaves its field at the value it already had.
 */
#include "ads/AdsTesterSwitches.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/core/Log.h"

namespace bw {

namespace {

struct Switch {
    const char* key;
    std::function<void(AdsController&, AdmobManager*)> apply;
};

// The owner function picks the object that holds the member, so one template serves the facade,
// its panel and the manager. Only the key's pointer is captured, so it must outlive the entry; the
// string literals below do.
template <class T, class Owner>
Switch boolSwitch(const char* key, bool T::*member, Owner owner) {
    return {key, [key, member, owner](AdsController& f, AdmobManager* m) {
                if (auto v = adsOverrideBool(key)) {
                    if (T* target = owner(f, m)) target->*member = *v;
                }
            }};
}

AdsController* facadeOf(AdsController& f, AdmobManager*) {
    return &f;
}
// May hand back null when there is no manager; boolSwitch tests for that, and the switch then does
// nothing.
AdmobManager* managerOf(AdsController&, AdmobManager* m) {
    return m;
}
_loadingAdStuff* panelOf(AdsController& f, AdmobManager*) {
    return &f._LoadingAdStuff;
}

const std::vector<Switch>& switches() {
    static const std::vector<Switch> list = {
        boolSwitch("test_mode", &AdsController::TestMode, facadeOf),
        boolSwitch("debug_mode", &AdsController::DebugMode, facadeOf),
        boolSwitch("use_remote_config", &AdmobManager::_UseRemoteConfig, managerOf),
        boolSwitch("low_memory_gate", &AdmobManager::StopShowingAdsOnLowEndDevices, managerOf),
        boolSwitch("can_show_app_open", &AdmobManager::CanShowAppOpen, managerOf),
        boolSwitch("hide_banners_for_full_screen", &AdmobManager::HideBannerWhenShowingFullScreenAd,
                   managerOf),
        boolSwitch("hide_top_banners_for_app_open", &AdmobManager::HideTopBannersWhenShowingAppOpen,
                   managerOf),
        boolSwitch("countdown_show_when_loaded", &_loadingAdStuff::ShowWhenLoaded, panelOf),
        boolSwitch("countdown_pause_time", &_loadingAdStuff::PauseTimeScale, panelOf),
        boolSwitch("countdown_background", &_loadingAdStuff::ShowBackground, panelOf),
        {"min_ram_gb",
         [](AdsController&, AdmobManager* m) {
             if (auto v = adsOverrideInt("min_ram_gb"); v && m) m->minRamSize_GB = *v;
         }},
        {"countdown_seconds",
         [](AdsController& f, AdmobManager*) {
             auto v = adsOverrideInt("countdown_seconds");
             // A negative count is refused with a warning and the field keeps its value: -1 is
             // ignored, while 0 is accepted and stored.
             if (v && *v < 0) {
                 logWarning("settings: ads.countdown_seconds: expected 0 or more seconds, found " +
                            std::to_string(*v) + " (ignored)");
             } else if (v) {
                 f._LoadingAdStuff._CountdownTime = *v;
             }
         }},
    };
    return list;
}

}  // namespace

void applyAdsTesterSwitches(AdsController& facade, AdmobManager* manager) {
    const auto& sdkKeys = adsSdkOverrideKeys();
    for (const auto& entry : adsSdkSettings().overrides) {
        const std::string& key = entry.first;
        // Keys the SDK lists as its own count as known, so they need no switch here to avoid the
        // warning.
        bool known = std::any_of(switches().begin(), switches().end(),
                                 [&](const Switch& s) { return key == s.key; }) ||
                     std::find(sdkKeys.begin(), sdkKeys.end(), key) != sdkKeys.end();
        if (!known) logWarning("settings: ads." + key + ": unknown ads setting (ignored)");
    }
    for (const auto& s : switches())
        s.apply(facade, manager);
}

}  // namespace bw
