/*
 * Builds the JSON body and the endpoint address for sending analytics records to PostHog.
 * postHogBatchBody walks the records in order and gives each its properties, a timestamp from
 * isoTimestamp and an id from postHogEventUuid. The id is computed from the content and not drawn
 * at random, so building the same records again yields the same ids. No state is kept between
 * calls.
 */
#include "platform/backend/PostHogBatch.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace bw {

std::string isoTimestamp(double unixSeconds) {
    // Past year 9999 no timestamp can be written, and the milliseconds would not fit an integer.
    if (!(std::fabs(unixSeconds) <= 253402300799.0)) unixSeconds = 0.0;
    // Rounded to the millisecond first, so 59.9996 s becomes the next minute, not ".1000".
    const auto millis = static_cast<long long>(std::llround(unixSeconds * 1000.0));
    auto whole = static_cast<std::time_t>(millis / 1000);
    long long fraction = millis % 1000;
    // Division rounds towards zero, so times before 1970 need a borrow: -0.5 s is -500 ms, which
    // becomes second -1 and fraction 500, written as 23:59:59.500 on 1969-12-31.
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

std::string postHogEventUuid(std::string_view distinctId, const AnalyticsRecord& event) {
    // Two FNV-1a hashes of everything that makes the event itself, with different offsets:
    // 128 bits, then the version (8, made by us) and variant bits of RFC 9562.
    std::string key(distinctId);
    // The zero byte marks where the id ends; without it "ab" + "c" and "a" + "bc" would hash
    // alike.
    key += '\0';
    // The id depends on the exact text of this line: a change to its format changes the ids of
    // events waiting to be sent again.
    key += formatAnalyticsLine(event);
    uint64_t h[2] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL};
    for (uint64_t& part : h) {
        for (unsigned char c : key) {
            part ^= c;
            part *= 0x100000001b3ULL;
        }
    }
    // The version replaces the first digit of the third group, and the next line sets the top two
    // bits of the fourth.
    h[0] = (h[0] & ~0xf000ULL) | 0x8000ULL;
    h[1] = (h[1] & ~(0xc0ULL << 56)) | (0x80ULL << 56);
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", unsigned(h[0] >> 32),
                  unsigned((h[0] >> 16) & 0xffff), unsigned(h[0] & 0xffff), unsigned(h[1] >> 48),
                  static_cast<unsigned long long>(h[1] & 0xffffffffffffULL));
    return text;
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
        // Set after the loop, so it overwrites a parameter of the same name.
        properties["$session_id"] = event.session;
        batch.push_back(Json{{"event", event.name},
                             {"uuid", postHogEventUuid(distinctId, event)},
                             {"distinct_id", distinctId},
                             {"properties", std::move(properties)},
                             {"timestamp", isoTimestamp(event.time)}});
    }
    Json body = {{"api_key", apiKey}, {"batch", std::move(batch)}};
    // Invalid UTF-8 is replaced here, because dump would otherwise throw.
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace bw
