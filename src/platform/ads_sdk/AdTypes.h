#pragma once
// The plain values of the ad network: formats, banner positions, requests, errors, paid values,
// rewards and response information.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace bw {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
std::string_view adFormatName(AdFormat format);  // "banner", "rewarded_interstitial", ...

// Banner positions; the numbers are the codes scene files use.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};
std::string_view adPositionName(AdPosition position);  // "Top", "BottomLeft", ... "code 9"

// One ad request. Extras travel to the ad server as they are (the collapsible banner's
// "collapsible" = "top" or "bottom", say).
struct AdRequest {
    std::map<std::string, std::string> extras;
    std::map<std::string, std::string> keywords;  // free targeting pairs, sent like extras
};

// What went wrong, as the network reports it. Codes follow the usual mobile-ads numbering.
struct AdError {
    enum Code : int {
        InternalError = 0,
        InvalidRequest = 1,
        NetworkError = 2,
        NoFill = 3,
        // Showing full-screen content:
        AdReused = 11,
        AdNotReady = 12,
        AppNotInForeground = 13,
        AnotherAdShowing = 14,
        ViewerDeclined = 15,
        ConsentFormShowing = 16,
    };
    int code = InternalError;
    std::string message;
    std::string domain = "bw.ads";

    const std::string& getMessage() const { return message; }
    int getCode() const { return code; }
    // "Code 3 (no fill): <message>", as the load and show failure lines print it.
    std::string toString() const;
};

std::string_view adErrorCodeName(int code);

struct ResponseInfo {
    std::string responseId;
    std::string adapterClassName;  // which adapter served: test inventory or the ad server
    std::string adSource;          // "test inventory" or the ad server's address
    std::string adUnitId;
    std::string toString() const;  // one line of the fields above
};

// A load error carries the response information of the request that failed, when any.
struct LoadAdError : AdError {
    std::optional<ResponseInfo> responseInfo;
};

// The value of one impression: micro-units of a currency (1,000,000 = one unit).
struct AdValue {
    enum class Precision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    Precision precision = Precision::Unknown;
    int64_t valueMicros = 0;
    std::string currencyCode = "USD";
};
std::string_view adValuePrecisionName(AdValue::Precision precision);  // "estimated", ...
std::optional<AdValue::Precision> adValuePrecisionFromName(std::string_view name);

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

enum class AppState { Background = 0, Foreground = 1 };
std::string_view appStateName(AppState state);  // "Background" or "Foreground"

}  // namespace bw
