/*
 * Turns analytics records into one JSON request body and builds the address to post it to. For
 * each record measurementProtocolBody checks the age, cleans the names, makes parameter names
 * distinct within the event, cuts the values and adds the result to the list, counting sent and
 * stale records as it goes. The functions keep nothing between calls; the set of taken names lives
 * for one event only. The event limit per request is not checked here, so the caller has to split
 * the records first.
 */
#include "platform/backend/MeasurementProtocolBatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>

namespace bw {

namespace {

using Limits = MeasurementProtocolLimits;

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiAlnum(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9');
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The names the collector keeps for itself.
constexpr std::array<std::string_view, 35> kReservedEventNames = {
    "ad_activeview",
    "ad_click",
    "ad_exposure",
    "ad_query",
    "ad_reward",
    "adunit_exposure",
    "app_background",
    "app_clear_data",
    "app_exception",
    "app_remove",
    "app_store_refund",
    "app_store_subscription_cancel",
    "app_store_subscription_convert",
    "app_store_subscription_renew",
    "app_update",
    "app_upgrade",
    "dynamic_link_app_open",
    "dynamic_link_app_update",
    "dynamic_link_first_open",
    "error",
    "firebase_campaign",
    "firebase_in_app_message_action",
    "firebase_in_app_message_dismiss",
    "firebase_in_app_message_impression",
    "first_open",
    "first_visit",
    "in_app_purchase",
    "notification_dismiss",
    "notification_foreground",
    "notification_open",
    "notification_receive",
    "os_update",
    "session_start",
    "session_start_with_rollout",
    "user_engagement",
};
constexpr std::array<std::string_view, 1> kReservedParamNames = {"firebase_conversion"};
constexpr std::array<std::string_view, 3> kReservedPrefixes = {"firebase_", "ga_", "google_"};

// The tables are in lower case, so the name is lowered before comparing. Prefixes count for both
// kinds of name, the exact lists for one kind each: "Ad_Click" is reserved as an event but not as
// a parameter.
bool reserved(const std::string& name, bool parameter) {
    const std::string lower = lowered(name);
    for (auto prefix : kReservedPrefixes) {
        if (lower.starts_with(prefix)) return true;
    }
    if (parameter) {
        for (auto r : kReservedParamNames) {
            if (lower == r) return true;
        }
        return false;
    }
    for (auto r : kReservedEventNames) {
        if (lower == r) return true;
    }
    return false;
}

// A name not yet taken in this event: name, name_2, name_3, ... within the length limit.
std::string unique(const std::string& name, std::set<std::string>& taken) {
    if (taken.insert(name).second) return name;
    for (int n = 2;; ++n) {
        const std::string suffix = "_" + std::to_string(n);
        // Room for the suffix is made before it is added: a 40-character name keeps its first 38
        // and gets "_2". The cut name may itself be taken, so each candidate is tried against the
        // set too.
        std::string candidate = name.substr(0, Limits::kMaxNameChars - suffix.size()) + suffix;
        if (taken.insert(candidate).second) return candidate;
    }
}

}  // namespace

std::string measurementProtocolName(std::string_view text, bool parameter) {
    std::string name;
    // An underscore is held back until the next letter or digit arrives. That folds a run into one
    // and drops those at either end: "--a: b!" becomes "a_b".
    bool pendingUnderscore = false;
    for (char c : text) {
        if (isAsciiAlnum(c)) {
            if (pendingUnderscore && !name.empty()) name += '_';
            pendingUnderscore = false;
            name += c;
        } else {
            pendingUnderscore = true;
        }
    }
    // The empty test comes first because front() needs a character. Text without letters or digits
    // ends up as "x_".
    if (name.empty() || !isAsciiLetter(name.front()) || reserved(name, parameter)) {
        name = "x_" + name;
    }
    // Cutting comes after the prefix, which therefore counts towards the limit: a 40-character
    // name that gets "x_" loses its last two characters. The name is pure ASCII by now, so the cut
    // cannot split a character.
    if (name.size() > Limits::kMaxNameChars) name.resize(Limits::kMaxNameChars);
    return name;
}

std::string cutToCharacters(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A byte that does not continue a sequence starts a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Stops at the first byte of the character that would be one too many, so the last one
            // kept has all its bytes. With maxChars 1, "né" gives "n"; with 2 it is returned
            // whole.
            if (chars == maxChars) return std::string(text.substr(0, i));
            ++chars;
        }
    }
    return std::string(text);
}

MeasurementProtocolBody measurementProtocolBody(const std::vector<AnalyticsRecord>& events,
                                                std::string_view clientId, double nowSeconds) {
    using Json = nlohmann::ordered_json;
    MeasurementProtocolBody out;
    Json list = Json::array();
    for (const auto& event : events) {
        // The test is negated so that a NaN time, for which every comparison is false, counts as
        // stale too. An event exactly 72 hours old is still sent.
        if (!(nowSeconds - event.time <= Limits::kMaxAgeSeconds)) {
            ++out.stale;
            continue;
        }
        // The name is taken from the start, so an event's own "session_id" parameter becomes
        // "session_id_2" and does not overwrite the session.
        std::set<std::string> taken = {"session_id"};
        Json params = Json::object();
        params["session_id"] = cutToCharacters(event.session, Limits::kMaxValueChars);
        for (const auto& [name, value] : event.params) {
            // params already holds session_id, which leaves 24 places for the event's own
            // parameters.
            if (params.size() >= Limits::kMaxParams) break;
            params[unique(measurementProtocolName(name, true), taken)] =
                cutToCharacters(value, Limits::kMaxValueChars);
        }
        // An event is never later than the batch that carries it: an outbox line from a clock
        // gone wrong (or "time": 1e300) is sent as happening now, not as a microsecond count
        // no integer holds.
        const double when = std::min(event.time, nowSeconds);
        list.push_back(Json{{"name", measurementProtocolName(event.name)},
                            {"timestamp_micros", static_cast<std::int64_t>(std::floor(when * 1e6))},
                            {"params", std::move(params)}});
        ++out.sent;
    }
    // With no event left the body stays empty instead of carrying an empty list; out.stale still
    // tells how many were dropped.
    if (out.sent == 0) return out;
    Json body = {{"client_id", clientId}, {"events", std::move(list)}};
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw, and one bad
    // value would cost the whole batch.
    out.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    return out;
}

std::string measurementProtocolUrl(std::string_view collectorAddress, std::string_view apiSecret) {
    std::string url(collectorAddress);
    if (apiSecret.empty()) return url;
    // An address that already has a query, such as one with measurement_id, is extended with '&';
    // otherwise '?' starts one.
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += "api_secret=";
    static const char* hex = "0123456789ABCDEF";
    for (char c : apiSecret) {
        if (isAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            url += c;
        } else {
            // Made unsigned before it is used as an index, since a char above 127 may be negative.
            // The byte 0xC3 is written as "%C3".
            const auto byte = static_cast<unsigned char>(c);
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 15];
        }
    }
    return url;
}

}  // namespace bw
