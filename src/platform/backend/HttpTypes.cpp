/*
 * Small helpers around an HTTP exchange: finding a header of an answer, wording its failure,
 * reading a Retry-After value, choosing redirect protocols and writing a size. They share no state
 * and send nothing, so they may be called in any order. The Retry-After reader takes the current
 * time from its caller instead of reading a clock.
 */
#include "platform/backend/HttpTypes.h"

#include <strings.h>
#include <algorithm>
#include <charconv>
#include <ctime>

#include "platform/core/Trim.h"

namespace bw {

namespace {

// Sizes are compared first, so strncasecmp never reads past the end of a view, which need not be
// null-terminated.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return {};
}

std::string HttpResponse::describeFailure() const {
    if (!error.empty()) return error;
    return "HTTP " + std::to_string(status);
}

std::optional<double> parseRetryAfter(std::string_view value, double nowUnixSeconds) {
    value = trim(value);
    if (value.empty()) return std::nullopt;
    // Digits alone mean seconds: "30" gives 30 and "100000" is cut to 86400. A sign or a fraction
    // falls through to the date form and fails there.
    if (value.find_first_not_of("0123456789") == std::string_view::npos) {
        long long seconds = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        // More digits than fit are more than a day all the same.
        if (ec == std::errc::result_out_of_range) return kMaxRetryAfterSeconds;
        if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
        return std::min(static_cast<double>(seconds), kMaxRetryAfterSeconds);
    }
    // The preferred IMF-fixdate form; servers send nothing else these days.
    std::string text(value);
    std::tm parts{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    if (!end || *end != '\0') return std::nullopt;
    // timegm reads the parts as UTC; mktime would shift them by the local time zone.
    const double when = static_cast<double>(timegm(&parts));
    return when > nowUnixSeconds ? std::min(when - nowUnixSeconds, kMaxRetryAfterSeconds) : 0.0;
}

const char* redirectProtocolsFor(std::string_view url) {
    constexpr std::string_view kSecure = "https://";
    const bool secure = url.size() >= kSecure.size() &&
                        ::strncasecmp(url.data(), kSecure.data(), kSecure.size()) == 0;
    return secure ? "https" : "http,https";
}

std::string describeByteSize(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024;
    constexpr std::size_t kMiB = 1024 * kKiB;
    // Only whole multiples get the larger unit: 1572864 becomes "1536 KiB" and 1500 stays "1500
    // bytes".
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace bw
