#include "platform/backend/PostHogBatch.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace bw {

std::string isoTimestamp(double unixSeconds) {
    if (!std::isfinite(unixSeconds)) unixSeconds = 0.0;
    // Rounded to the millisecond first, so 59.9996 s becomes the next minute, not ".1000".
    const auto millis = static_cast<long long>(std::llround(unixSeconds * 1000.0));
    auto whole = static_cast<std::time_t>(millis / 1000);
    long long fraction = millis % 1000;
    if (fraction < 0) {
        fraction += 1000;
        --whole;
    }
    std::tm parts{};
    if (!gmtime_r(&whole, &parts)) return "1970-01-01T00:00:00.000Z";
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  fraction);
    return text;
}

std::string postHogBatchUrl(std::string_view instanceAddress) {
    std::string url(instanceAddress);
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    if (!url.ends_with("/batch")) url += "/batch";
    return url + "/";
}

std::string postHogBatchBody(const std::vector<AnalyticsRecord>& events, std::string_view apiKey,
                             std::string_view distinctId) {
    using Json = nlohmann::ordered_json;
    Json batch = Json::array();
    for (const auto& event : events) {
        Json properties = Json::object();
        for (const auto& [name, value] : event.params) {
            if (!properties.contains(name)) properties[name] = value;
        }
        properties["$session_id"] = event.session;
        batch.push_back(Json{{"event", event.name},
                             {"distinct_id", distinctId},
                             {"properties", std::move(properties)},
                             {"timestamp", isoTimestamp(event.time)}});
    }
    Json body = {{"api_key", apiKey}, {"batch", std::move(batch)}};
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace bw
