/*
 * Holds the network's settings and counters in one process-wide state and answers questions about
 * them. Configuring stores the new settings, derives the viewer and fill latency from them, then
 * resets the other parts. The typed override readers all start from the same text lookup, and
 * treat a missing key silently but a malformed value with a warning. The other network files read
 * the generation and running numbers from here to tell old work from new and to number what they
 * make.
 */
#include "platform/ads_sdk/AdsSdk.h"

#include "platform/ads_sdk/AppStateNotifier.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/ads_sdk/AdsSdkInternal.h"
#include "platform/core/Log.h"

namespace bw {

namespace {

// The initial values serve a program that never configures the network. The generation starts at
// 1, so a host whose own generation is still 0 does not pass for a current one.
struct SettingsState {
    AdsSdkSettings settings;
    AdViewer viewer = AdViewer::Watch;
    int generation = 1;
    int sequence = 0;
    int banners = 0;
    double fillLatency = 0.3;
};

SettingsState& state() {
    static SettingsState s;
    return s;
}

std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void warnBad(const std::string& key, const std::string& value, const char* expectedWhat) {
    logWarning("settings: ads." + key + ": expected " + expectedWhat + ", found \"" + value +
               "\" (ignored)");
}

}  // namespace

void configureAdsSdk(const AdsSdkSettings& settings) {
    SettingsState& s = state();
    AppStateEventNotifier::startListening();
    // Stored before the overrides are read below, since adsOverrideNumber looks them up in this
    // state.
    s.settings = settings;
    // Raised before the resets, so anything still holding the old number is already stale when
    // they run. The banner count restarts, but sequence does not, so response numbers keep rising
    // across reconfigurations.
    ++s.generation;
    s.banners = 0;
    auto viewer = adViewerFromName(settings.viewer);
    if (!viewer) warnBad("viewer", settings.viewer, "watch, close-early or fail");
    s.viewer = viewer.value_or(AdViewer::Watch);
    s.fillLatency = 0.3;
    if (auto latency = adsOverrideNumber("fill_latency")) {
        // Both ends are allowed: 0 and 60 are accepted, while 61 keeps 0.3 and warns. The lookup
        // in the warning can be dereferenced because a parsed latency means the key exists.
        if (*latency >= 0 && *latency <= 60) {
            s.fillLatency = *latency;
        } else {
            warnBad("fill_latency", *adsOverride("fill_latency"), "seconds from 0 to 60");
        }
    }
    ads_internal::resetFullScreen();
    ads_internal::resetHost();
    ads_internal::resetMobileAds();
    ads_internal::resetConsent();
}

// Returns a reference to the live state, so its contents change at the next configureAdsSdk; copy
// what must outlast that.
const AdsSdkSettings& adsSdkSettings() {
    return state().settings;
}

std::optional<AdViewer> adViewerFromName(std::string_view name) {
    if (name == "watch") return AdViewer::Watch;
    if (name == "close-early") return AdViewer::CloseEarly;
    if (name == "fail") return AdViewer::Fail;
    return std::nullopt;
}

std::string_view adViewerName(AdViewer viewer) {
    switch (viewer) {
        case AdViewer::Watch:
            return "watch";
        case AdViewer::CloseEarly:
            return "close-early";
        case AdViewer::Fail:
            return "fail";
    }
    return "watch";
}

AdViewer adViewer() {
    return state().viewer;
}

void setAdViewer(AdViewer viewer) {
    state().viewer = viewer;
}

std::optional<std::string> adsOverride(const std::string& key) {
    const auto& o = state().settings.overrides;
    auto it = o.find(key);
    if (it == o.end()) return std::nullopt;
    return it->second;
}

std::optional<bool> adsOverrideBool(const std::string& key) {
    auto v = adsOverride(key);
    if (!v) return std::nullopt;
    // Case is folded first, so "Yes" and "ON" count as true. The warning still quotes the value as
    // it was written.
    std::string t = lower(*v);
    if (t == "true" || t == "1" || t == "on" || t == "yes") return true;
    if (t == "false" || t == "0" || t == "off" || t == "no") return false;
    warnBad(key, *v, "true or false");
    return std::nullopt;
}

std::optional<int> adsOverrideInt(const std::string& key) {
    auto v = adsOverride(key);
    if (!v) return std::nullopt;
    int out = 0;
    auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    // The whole text must be used up: "12" gives 12, but "12x", "+12", an empty value or a number
    // too large for int warns and gives nullopt.
    if (ec != std::errc() || p != v->data() + v->size()) {
        warnBad(key, *v, "a whole number");
        return std::nullopt;
    }
    return out;
}

std::optional<double> adsOverrideNumber(const std::string& key) {
    auto v = adsOverride(key);
    if (!v) return std::nullopt;
    try {
        size_t used = 0;
        double d = std::stod(*v, &used);
        // The count of used characters rejects trailing text: "1.5s" uses 3 of 4. std::stod also
        // accepts "inf" and "nan", hence the finite check. Its exceptions for unreadable or
        // out-of-range text are swallowed, so those cases reach the same warning.
        if (used == v->size() && std::isfinite(d)) return d;
    } catch (...) {
    }
    warnBad(key, *v, "a number");
    return std::nullopt;
}

const std::vector<std::string>& adsSdkOverrideKeys() {
    static const std::vector<std::string> keys = {"consent", "init_status", "fill_latency"};
    return keys;
}

namespace ads_internal {

int generation() {
    return state().generation;
}

int nextSequence() {
    return ++state().sequence;
}

int nextBannerNumber() {
    return ++state().banners;
}

double fillLatency() {
    return state().fillLatency;
}

}  // namespace ads_internal

}  // namespace bw
