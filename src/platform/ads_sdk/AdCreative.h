#pragma once
// One creative: what an ad shows, what its impression is worth, and where it came from.
//
// The ad server answers a request with one JSON object:
//   {"title": "Ride the 42", "body": "Every ten minutes.", "color": "#1f6fb2",
//    "image_url": "https://ads.example/42.png",
//    "paid": {"value_micros": 12500, "currency": "EUR", "precision": "estimated"},
//    "duration_seconds": 5, "reward": {"type": "coins", "amount": 10}}
// Only "title" is required. "precision" is unknown, estimated, publisher_provided or precise.
#include <optional>
#include <string>

#include "platform/ads_sdk/AdTypes.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace bw {

struct AdCreative {
    std::string title;
    std::string body;
    Color color{0.12f, 0.44f, 0.70f, 1};
    std::string imageUrl;         // kept and reported; not fetched
    std::optional<AdValue> paid;  // no paid event without one
    double durationSeconds = 0;   // a rewarded ad's length; 0: the format's default
    Reward reward;
    bool testAd = false;  // labelled "Test Ad" on screen
    ResponseInfo response;
};

// Reads an ad server answer. A failure says what is wrong, naming the field
// ("paid.currency: expected a three-letter currency code, found 42").
[[nodiscard]] Result<AdCreative> parseCreative(const std::string& body);

}  // namespace bw
