/*
 * Holds the network's global state in one shared object and answers an initialisation request
 * after a fixed delay. When the delay ends, a tester's setting may force a failure; otherwise the
 * network is marked initialised and a freshly built status goes to the callback. The request
 * configuration and the two switches are only stored and handed back here.
 */
#include "platform/ads_sdk/MobileAds.h"

#include <memory>

#include "platform/ads_sdk/AdsHost.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/AdsSdkInternal.h"
#include "platform/core/Log.h"

namespace bw {

namespace {

// In seconds; the test adapter reports the same delay as 200 milliseconds.
constexpr double kInitLatency = 0.2;

struct MobileAdsState {
    bool initialized = false;
    RequestConfiguration configuration;
    bool pauseOnBackground = false;
    bool eventsOnMainThread = false;
};

// Built on first use, so code that runs during static initialisation can call it too.
MobileAdsState& state() {
    static MobileAdsState s;
    return s;
}

InitializationStatus currentStatus() {
    InitializationStatus st;
    AdapterStatus test;
    test.initializationState = AdapterStatus::State::Ready;
    test.description = "serves the network's published test units";
    test.latencyMillis = int(kInitLatency * 1000);
    st.adapterStatusMap["bw.ads.TestInventoryAdapter"] = test;
    AdapterStatus server;
    // Read on each call, so the status reflects the address set at that moment. With no address
    // the server adapter keeps its default state, NotReady.
    const std::string& address = adsSdkSettings().adServer;
    if (address.empty()) {
        server.description = "no ad server is set (ads.server): live units get no fill";
    } else {
        server.initializationState = AdapterStatus::State::Ready;
        server.description = "serves live units from " + address;
    }
    st.adapterStatusMap["bw.ads.AdServerAdapter"] = server;
    return st;
}

}  // namespace

std::string_view adapterStateName(AdapterStatus::State s) {
    return s == AdapterStatus::State::Ready ? "Ready" : "NotReady";
}

namespace MobileAds {

void initialize(std::function<void(const InitializationStatus*)> done) {
    ads_internal::after(kInitLatency, [done = std::move(done)] {
        // Looked up when the delay ends, not when initialize is called, so a setting changed in
        // between still counts.
        auto forced = adsOverride("init_status");
        // Any value other than "null" is logged and initialisation then goes on as usual.
        if (forced && *forced != "null") {
            logWarning("settings: ads.init_status: expected \"null\", found \"" + *forced +
                       "\" (ignored)");
        }
        if (forced == "null") {
            // A forced failure also undoes an earlier successful initialisation.
            state().initialized = false;
            if (done) done(nullptr);
            return;
        }
        // Set before the callback runs, so isInitialized() is already true inside it.
        state().initialized = true;
        // Lives only until this callback returns: a receiver that needs the status later must copy
        // it, not keep the pointer.
        InitializationStatus status = currentStatus();
        if (done) done(&status);
    });
}

bool isInitialized() {
    return state().initialized;
}

void setRequestConfiguration(const RequestConfiguration& configuration) {
    state().configuration = configuration;
}

RequestConfiguration getRequestConfiguration() {
    return state().configuration;
}

void setAppPauseOnBackground(bool pause) {
    state().pauseOnBackground = pause;
}

bool appPauseOnBackground() {
    return state().pauseOnBackground;
}

void setRaiseAdEventsOnMainThread(bool onMainThread) {
    state().eventsOnMainThread = onMainThread;
}

bool raiseAdEventsOnMainThread() {
    return state().eventsOnMainThread;
}

}  // namespace MobileAds

namespace ads_internal {
// Puts every field back to its default, the request configuration included.
void resetMobileAds() {
    state() = MobileAdsState{};
}
}  // namespace ads_internal

}  // namespace bw
