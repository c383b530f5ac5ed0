#pragma once
// What the ads' families share: the callbacks of a rewarded request and the names of the
// full-screen formats that the ad-unit manager keeps per slot.
#include <array>
#include <functional>

namespace bw {

// A reward or failure callback; an empty one is simply not called.
using AdCallback = std::function<void()>;

// The full-screen formats kept per slot (the app-open ad is a single one of its own).
enum class ListFormat { Interstitial, Rewarded, RewardedInterstitial };

// In the order of the unit-id tables, the remote keys and the first loads.
inline constexpr std::array<ListFormat, 3> kListFormats{
    ListFormat::Interstitial, ListFormat::Rewarded, ListFormat::RewardedInterstitial};

}  // namespace bw
