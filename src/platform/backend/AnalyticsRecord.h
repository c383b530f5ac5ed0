#pragma once
// One analytics event on its way to the sink, and the JSON line it becomes.
//
// Line format (one JSON object, keys in this order):
//   {"time": <unix seconds, fractional>, "session": "<session id>", "service": "<service>",
//    "name": "<event name>", "params": [["name", "value"], ...], "user": {...}}
// "params" keeps the caller's order and is [] for an event without parameters; "user"
// (user properties at the time of the event) is present only when some are set. Names and
// texts are written unchanged; bytes that are not valid UTF-8 cannot be JSON text and are
// replaced by U+FFFD rather than failing the line.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Result.h"

namespace bw {

using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

struct AnalyticsRecord {
    double time = 0.0;
    std::string session;
    std::string service;  // "firebase" or "gameanalytics"
    std::string name;
    AnalyticsParams params;
    std::shared_ptr<const AnalyticsParams> userProperties;  // shared snapshot; may be null
};

std::string formatAnalyticsLine(const AnalyticsRecord& record);  // no trailing newline

// Reads a line back (an outbox line, say): the record, or what is wrong with the line.
// "name" must be a text; "time" a number and "session" and "service" texts when present;
// "params" a list of [name, value] text pairs when present; "user" is not read back.
[[nodiscard]] Result<AnalyticsRecord> parseAnalyticsLine(std::string_view line);

// "<start unix seconds>-<8 hex digits>": sorts by start time, and two sessions started in
// the same second still differ.
std::string newSessionId(double startUnixSeconds);

}  // namespace bw
