#pragma once
// Analytics events in the JSON body of the GA4 Measurement Protocol (POST
// <collector>?measurement_id=...&api_secret=...), within its documented limits:
//
//   {"client_id": "<install id>",
//    "events": [{"name": "<name>", "timestamp_micros": <unix microseconds>,
//                "params": {"session_id": "<session>", "<param>": "<value>", ...}}, ...]}
//
// - At most kMaxEvents events per request (the caller splits larger batches).
// - Event and parameter names are made valid by measurementProtocolName().
// - At most kMaxParams parameters per event, session_id included: the event's first ones are
//   kept. Values are cut to kMaxValueChars characters (never inside a UTF-8 sequence).
// - The collector backdates events by at most kMaxAgeSeconds: older ones are left out and
//   counted, as the collector would drop them without a word.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/AnalyticsRecord.h"

namespace bw {

struct MeasurementProtocolLimits {
    static constexpr std::size_t kMaxEvents = 25;
    static constexpr std::size_t kMaxParams = 25;
    static constexpr std::size_t kMaxNameChars = 40;
    static constexpr std::size_t kMaxValueChars = 100;
    static constexpr double kMaxAgeSeconds = 72.0 * 3600.0;
};

// The one rule that turns any text into a valid event or parameter name:
// 1. every run of characters other than ASCII letters and digits becomes one underscore;
// 2. underscores at the start and the end are removed;
// 3. a name that is then empty, starts with a digit, is reserved (such as "error" or
//    "session_start") or starts with a reserved prefix (firebase_, ga_, google_) gets "x_" in
//    front (reserved names and prefixes compared in any letter case);
// 4. the name is cut to 40 characters.
// "Level Complete: " -> "Level_Complete", "adValue.CurrencyCode = USD" ->
// "adValue_CurrencyCode_USD", "3" -> "x_3", "error" -> "x_error".
// Parameter names that the rule makes equal within one event get "_2", "_3", ... (the name
// cut so that it stays within 40 characters).
std::string measurementProtocolName(std::string_view text, bool parameter = false);

// Cut to at most maxChars characters (UTF-8 code points).
std::string cutToCharacters(std::string_view text, std::size_t maxChars);

struct MeasurementProtocolBody {
    std::string body;       // empty when no event was young enough
    std::size_t sent = 0;   // events in the body
    std::size_t stale = 0;  // events left out as older than kMaxAgeSeconds
};

// events.size() must not exceed kMaxEvents.
MeasurementProtocolBody measurementProtocolBody(const std::vector<AnalyticsRecord>& events,
                                                std::string_view clientId, double nowSeconds);

// The collector address with api_secret=<secret> added to its query (nothing added when the
// secret is empty).
std::string measurementProtocolUrl(std::string_view collectorAddress, std::string_view apiSecret);

}  // namespace bw
