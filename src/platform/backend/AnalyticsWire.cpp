/*
 * Turns waiting event lines into one HTTP POST for the configured collector format, and turns the
 * collector's answer into a decision about that batch. The constructor settles the clock and the
 * URL once; encode() then builds each request from them without changing the object. judge() and
 * describe() read the same response separately, one for what to do with the batch and one for the
 * log text.
 */
#include "platform/backend/AnalyticsWire.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/backend/AnalyticsRecord.h"
#include "platform/backend/MeasurementProtocolBatch.h"
#include "platform/backend/PostHogBatch.h"
#include "platform/core/JsonText.h"

namespace bw {

std::optional<AnalyticsFormat> analyticsFormatNamed(std::string_view name) {
    if (name == "jsonl") return AnalyticsFormat::Jsonl;
    if (name == "posthog") return AnalyticsFormat::PostHog;
    if (name == "measurement-protocol") return AnalyticsFormat::MeasurementProtocol;
    return std::nullopt;
}

std::string_view analyticsFormatName(AnalyticsFormat format) {
    switch (format) {
        case AnalyticsFormat::Jsonl:
            return "jsonl";
        case AnalyticsFormat::PostHog:
            return "posthog";
        case AnalyticsFormat::MeasurementProtocol:
            return "measurement-protocol";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "jsonl";
}

AnalyticsWire::AnalyticsWire(AnalyticsWireOptions options) : options_(std::move(options)) {
    // encode() calls the clock without checking it, and calling an empty std::function throws.
    options_.clock = clockOrSystem(std::move(options_.clock));
    switch (options_.format) {
        case AnalyticsFormat::Jsonl:
            url_ = options_.collectorAddress;
            break;
        case AnalyticsFormat::PostHog:
            url_ = postHogBatchUrl(options_.collectorAddress);
            break;
        case AnalyticsFormat::MeasurementProtocol:
            // From here url_ is built with the key, unlike collectorAddress, so keep it out of log
            // lines.
            url_ = measurementProtocolUrl(options_.collectorAddress, options_.key);
            break;
    }
}

std::size_t AnalyticsWire::maxEvents() const {
    if (options_.format == AnalyticsFormat::MeasurementProtocol) {
        return MeasurementProtocolLimits::kMaxEvents;
    }
    return std::numeric_limits<std::size_t>::max();
}

// Jsonl lines are joined unparsed, so skipped stays 0 and one malformed line spoils the whole
// array. The other formats parse each line first and count the unreadable ones as skipped.
WireBatch AnalyticsWire::encode(const std::vector<std::string>& lines) const {
    WireBatch batch;
    batch.request.method = HttpRequest::Method::Post;
    batch.request.url = url_;
    batch.request.headers = {{"Content-Type", "application/json"}};
    if (options_.format == AnalyticsFormat::Jsonl) {
        std::string body = "[";
        for (const auto& line : lines) {
            // A size above 1 means something already follows the bracket: two lines "{}" give
            // "[{},{}]", no lines give "[]".
            if (body.size() > 1) body += ',';
            body += line;
        }
        body += ']';
        batch.request.body = std::move(body);
        batch.events = lines.size();
        return batch;
    }
    std::vector<AnalyticsRecord> records;
    records.reserve(lines.size());
    for (const auto& line : lines) {
        if (auto record = parseAnalyticsLine(line)) {
            records.push_back(std::move(*record));
        } else {
            ++batch.skipped;
        }
    }
    // With nothing readable, events stays 0 and skipped equals the number of lines; the body is
    // left empty.
    if (records.empty()) return batch;
    if (options_.format == AnalyticsFormat::PostHog) {
        batch.request.body = postHogBatchBody(records, options_.key, options_.installId);
        batch.events = records.size();
        return batch;
    }
    MeasurementProtocolBody body =
        measurementProtocolBody(records, options_.installId, options_.clock());
    batch.request.body = std::move(body.body);
    batch.events = body.sent;
    // Adds to the unreadable lines already counted: 1 unreadable and 2 stale give skipped 3.
    batch.skipped += body.stale;
    return batch;
}

WireVerdict AnalyticsWire::judge(const HttpResponse& response) const {
    if (response.ok()) return WireVerdict::Delivered;
    // Only PostHog's statuses are told apart; for the other formats even a 400 keeps the batch.
    if (!response.transportOk() || options_.format != AnalyticsFormat::PostHog) {
        return WireVerdict::Retry;
    }
    if (response.status == 400 || response.status == 413) return WireVerdict::Refused;
    if (response.status == 401 || response.status == 403) return WireVerdict::KeyRefused;
    return WireVerdict::Retry;
}

std::string AnalyticsWire::describe(const HttpResponse& response) const {
    std::string text = response.describeFailure();
    if (!response.transportOk() || response.body.empty() || response.body.size() > 64 * 1024) {
        return text;
    }
    // PostHog's errors: {"type": "...", "code": "...", "detail": "...", "attr": ...}.
    auto parsed = parseJsonText(response.body);
    if (!parsed || !parsed->is_object()) return text;
    const nlohmann::json& error = *parsed;
    std::string detail;
    for (const char* field : {"type", "code", "detail"}) {
        auto it = error.find(field);
        if (it == error.end() || !it->is_string()) continue;
        // The string_view makes this compare text, not pointers. The result reads "type code:
        // detail", and a missing field leaves no stray separator.
        if (!detail.empty()) detail += field == std::string_view("detail") ? ": " : " ";
        detail += it->get<std::string>();
    }
    if (detail.empty()) return text;
    // Size counts bytes: 300 stay whole, 301 are cut and marked.
    if (detail.size() > 300) detail = cutToCharacters(detail, 300) + "...";
    return text + " (" + detail + ")";
}

}  // namespace bw
