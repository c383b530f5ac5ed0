#pragma once
// The two values of the ads that the remote configuration store and the analytics logger read.
// The ads sit above this folder (the ad-unit manager uses the store and the logger), so the
// values live here and the ads name them as their own: AdmobManager::DictUpdated is dictUpdated
// below, and the ads hand down the facade's diagnostic rule (a facade is published in
// AdsController::Instance and its DebugMode is on) when they register their components
// (ads/AdsComponents.cpp).
namespace bw::SharedAdFlags {

// The facade's rule, set by registerAdsComponents; a program without the ads has none, and
// then no status line is written.
inline bool (*debugModeSource)() = nullptr;

// The status lines of the ads and of the services are written (PrintStatus).
inline bool debugModeOn() {
    return debugModeSource && debugModeSource();
}

// Every ad-unit default is in the remote configuration store's dictionary; set once by the
// ad-unit manager before the store's launch fetch, never set back.
inline bool dictUpdated = false;

}  // namespace bw::SharedAdFlags
