#pragma once
// Analytics events in the body PostHog's batch capture endpoint (POST <instance>/batch/) takes:
//
//   {"api_key": "<project key>",
//    "batch": [{"event": "<name>", "distinct_id": "<install id>",
//               "properties": {"<param>": "<value>", ..., "$session_id": "<session>"},
//               "timestamp": "2026-12-24T15:07:52.123Z", "uuid": "<event id>"}, ...]}
//
// Names and values go unchanged (PostHog takes any text). When two parameters of one event
// share a name, the first one is sent; "$session_id" is always the event's session.
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/AnalyticsRecord.h"

namespace bw {

std::string postHogBatchBody(const std::vector<AnalyticsRecord>& events, std::string_view apiKey,
                             std::string_view distinctId);

// The event's id, which PostHog uses to drop a copy: made from the install id and the event
// itself, so a batch sent again after a lost answer carries the same ids and lands once.
std::string postHogEventUuid(std::string_view distinctId, const AnalyticsRecord& event);

// ISO 8601 in UTC with milliseconds: "2026-12-24T15:07:52.123Z".
std::string isoTimestamp(double unixSeconds);

// The endpoint for an instance address: "<address>/batch/" (an address that already ends in
// /batch is taken as the endpoint).
std::string postHogBatchUrl(std::string_view instanceAddress);

}  // namespace bw
