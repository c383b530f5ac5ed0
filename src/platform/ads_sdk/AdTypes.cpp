/*
 * Gives the ad network's plain values their text form for logs, messages and the ad server's
 * address. The enum names come from switches with a fallback after them, and the toString methods
 * build one-line summaries from the fields. Only the paid-value precision can also be read back
 * from its name.
 */
#include "platform/ads_sdk/AdTypes.h"

namespace bw {

// These names are also sent to the ad server as the format parameter, so changing one changes the
// request.
std::string_view adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewarded_interstitial";
        case AdFormat::AppOpen:
            return "app_open";
    }
    // Reached only by a number outside the enum, such as one cast from an integer.
    return "unknown";
}

std::string_view adPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "Top";
        case AdPosition::Bottom:
            return "Bottom";
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomRight:
            return "BottomRight";
        case AdPosition::Center:
            return "Center";
    }
    return "unknown position";
}

// Takes a plain int because AdError::code is one and can hold a number outside the enum.
std::string_view adErrorCodeName(int code) {
    switch (code) {
        case AdError::InternalError:
            return "internal error";
        case AdError::InvalidRequest:
            return "invalid request";
        case AdError::NetworkError:
            return "network error";
        case AdError::NoFill:
            return "no fill";
        case AdError::AdReused:
            return "ad reused";
        case AdError::AdNotReady:
            return "ad not ready";
        case AdError::AppNotInForeground:
            return "app not in foreground";
        case AdError::AnotherAdShowing:
            return "another ad showing";
        case AdError::ViewerDeclined:
            return "viewer declined";
        case AdError::ConsentFormShowing:
            return "consent form showing";
    }
    return "unknown error";
}

// The number is printed beside the name, so an unlisted code stays readable: 99 gives "Code 99
// (unknown error): " and the message.
std::string AdError::toString() const {
    return "Code " + std::to_string(code) + " (" + std::string(adErrorCodeName(code)) +
           "): " + message;
}

std::string ResponseInfo::toString() const {
    return "{ Response ID: " + responseId + ", Adapter: " + adapterClassName +
           ", Ad Source: " + adSource + ", Ad Unit: " + adUnitId + " }";
}

std::string_view adValuePrecisionName(AdValue::Precision precision) {
    switch (precision) {
        case AdValue::Precision::Unknown:
            return "unknown";
        case AdValue::Precision::Estimated:
            return "estimated";
        case AdValue::Precision::PublisherProvided:
            return "publisher_provided";
        case AdValue::Precision::Precise:
            return "precise";
    }
    return "unknown";
}

// Searches by way of adValuePrecisionName, so both directions share one spelling. A new precision
// must be added to this list too, or its name won't be read back. The match is exact: "Precise"
// with a capital gives nullopt.
std::optional<AdValue::Precision> adValuePrecisionFromName(std::string_view name) {
    for (auto p : {AdValue::Precision::Unknown, AdValue::Precision::Estimated,
                   AdValue::Precision::PublisherProvided, AdValue::Precision::Precise}) {
        if (adValuePrecisionName(p) == name) return p;
    }
    return std::nullopt;
}

std::string_view appStateName(AppState state) {
    // Every value other than Background reads as Foreground.
    return state == AppState::Background ? "Background" : "Foreground";
}

}  // namespace bw
