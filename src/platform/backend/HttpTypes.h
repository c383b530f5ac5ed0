#pragma once
// What goes into and comes out of the backend's HTTP client.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bw {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;   // http:// or https:// only
    std::string body;  // sent with Post
    HttpHeaders headers;
    double timeoutSeconds = 0.0;  // whole request; 0 = the client's default
};

struct HttpResponse {
    int status = 0;  // HTTP status; 0 when no complete answer arrived
    std::string body;
    HttpHeaders headers;                      // as received (the final answer's, after redirects)
    std::string error;                        // empty when an answer arrived, whatever its status
    std::optional<double> retryAfterSeconds;  // from a Retry-After header, when present and valid
    bool cancelled = false;                   // the client shut down before an answer arrived

    bool transportOk() const { return error.empty(); }
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
    // The first header of that name (case-insensitive), or "" when absent.
    std::string header(std::string_view name) const;
    // "HTTP 503" or the transport error, for log lines.
    std::string describeFailure() const;
};

struct HttpClientOptions {
    double connectTimeoutSeconds = 5.0;
    double timeoutSeconds = 5.0;                 // whole request, connect included
    std::size_t maxResponseBytes = 1024 * 1024;  // larger answers fail
    std::string userAgent = "Busway";
};

// The longest wait a Retry-After is taken for: a day. A server asking for years (or more
// seconds than a number holds) means "not now", and a day later is soon enough to ask again.
constexpr double kMaxRetryAfterSeconds = 24 * 60 * 60;

// Retry-After holds either delta-seconds ("30") or an HTTP date
// ("Wed, 21 Oct 2015 07:28:00 GMT"); a date is turned into seconds after nowUnixSeconds
// (never negative). Either is cut to kMaxRetryAfterSeconds. Anything else: nullopt.
std::optional<double> parseRetryAfter(std::string_view value, double nowUnixSeconds);

// The protocols a redirect of a request to url may lead to, as curl takes them: an https
// request never to plain http (what was asked for in private is not sent in the clear), an
// http one to either.
const char* redirectProtocolsFor(std::string_view url);

// "1 MiB", "512 KiB" or "1000 bytes": the cap as a developer would write it.
std::string describeByteSize(std::size_t bytes);

}  // namespace bw
