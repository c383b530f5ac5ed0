#pragma once
// What the collector upload puts on the wire, for each format a collector may speak:
//
// - jsonl: a JSON array of the events file's lines (AnalyticsRecord.h), POSTed to the
//   collector address; for a collector of one's own.
// - posthog: PostHog's batch capture body (PostHogBatch.h), POSTed to <address>/batch/ with
//   the project key.
// - measurement-protocol: the GA4 Measurement Protocol body (MeasurementProtocolBatch.h),
//   at most 25 events a request, POSTed to the collector address with api_secret=<key>.
//
// How answers are taken:
// - 2xx: delivered (the Measurement Protocol answers 2xx even for events it ignores, which
//   is why the body keeps to its limits).
// - posthog 400 or 413: the service refuses this batch for good (PostHog's SDKs drop it too);
//   sending it again would stall every event behind it. Dropped, with the service's detail.
// - posthog 401 or 403: the project key is wrong; the events stay and are sent again with
//   the back-off, as the key may be corrected for the next launch.
// - Anything else, or no answer: sent again with the back-off.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/BackendTime.h"
#include "platform/backend/HttpTypes.h"

namespace bw {

enum class AnalyticsFormat { Jsonl, PostHog, MeasurementProtocol };

std::optional<AnalyticsFormat> analyticsFormatNamed(std::string_view name);
std::string_view analyticsFormatName(AnalyticsFormat format);  // "jsonl", "posthog", ...

struct AnalyticsWireOptions {
    AnalyticsFormat format = AnalyticsFormat::Jsonl;
    std::string collectorAddress;  // as configured: never holds the key
    std::string key;               // posthog: project key; measurement-protocol: api_secret
    std::string installId;         // distinct_id / client_id
    BackendClock clock;            // empty = the system clock
};

struct WireBatch {
    HttpRequest request;      // nothing to send when events == 0
    std::size_t events = 0;   // events in the request
    std::size_t skipped = 0;  // lines left out: unreadable, or too old for the collector
};

enum class WireVerdict {
    Delivered,
    Retry,       // keep the batch, send again after the back-off
    KeyRefused,  // as Retry, but the service refused the key
    Refused,     // drop the batch: the service will never take it
};

class AnalyticsWire {
  public:
    explicit AnalyticsWire(AnalyticsWireOptions options);

    AnalyticsFormat format() const { return options_.format; }
    std::size_t maxEvents() const;  // per request
    // Every line given is either in the request or counted as skipped.
    WireBatch encode(const std::vector<std::string>& lines) const;
    WireVerdict judge(const HttpResponse& response) const;
    // "HTTP 401 (authentication_error invalid_api_key: Project API key invalid ...)", or the
    // transport error, for log lines; never holds the key.
    std::string describe(const HttpResponse& response) const;

  private:
    AnalyticsWireOptions options_;
    std::string url_;
};

}  // namespace bw
