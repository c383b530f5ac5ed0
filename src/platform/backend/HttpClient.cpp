/*
 * Carries out HTTP requests one at a time on a worker thread, with a single reusable curl handle,
 * and hands the results to the main-thread queue. Both send() overloads go through submit(), which
 * answers hopeless requests at once and queues the others; the worker then calls perform(), and
 * deliver() posts the completion. The atomics stopping_ and network_ are read in submit(), again
 * when the worker reaches the request, and by the progress callback during a transfer. curl_ has
 * no lock: it belongs to the worker until shutdown() has stopped that thread.
 */
#include "platform/backend/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/backend/BackendTime.h"
#include "platform/core/Trim.h"

namespace bw {

namespace {

constexpr const char* kNetworkUnreachable = "network unreachable";
// perform() compares this pointer by address, not by text, to set cancelled, so onProgress() must
// store this very constant.
constexpr const char* kCancelled = "request cancelled: backend shutting down";

// libcurl's global set-up must come before the first easy handle and may not be thread-safe, so
// call_once lets several clients be constructed at the same time.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isHttpUrl(const std::string& url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        return std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
            return a == std::tolower(static_cast<unsigned char>(b));
        });
    };
    return startsWith("http://") || startsWith("https://");
}

// State that the curl callbacks share with perform() for one transfer, reached through their user
// pointers. It lives on perform()'s stack.
struct Transfer {
    std::string body;
    HttpHeaders headers;
    std::size_t cap = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
    const std::atomic<bool>* network = nullptr;
    // Null unless onProgress() stopped the transfer.
    const char* abortReason = nullptr;
};

// The check comes before the append, so the body never grows past the cap: with a cap of 1000 and
// 900 bytes held, a piece of 100 is kept and one of 101 fails the transfer.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->body.size() + bytes > t->cap) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body.append(data, bytes);
    return bytes;
}

// curl passes one header line per call, without a terminating null, so the length must come from
// size * count.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    // A new status line starts the headers of the next answer (redirects, 100 Continue).
    if (line.starts_with("HTTP/")) {
        t->headers.clear();
        return bytes;
    }
    // Only the first colon separates, so a value such as "21 Oct 2015 07:28:00 GMT" keeps its own
    // colons.
    const auto colon = line.find(':');
    // The blank line that ends the headers comes through here; returning anything but the full
    // count would abort the transfer.
    if (colon == std::string_view::npos) return bytes;
    t->headers.emplace_back(std::string(trim(line.substr(0, colon))),
                            std::string(trim(line.substr(colon + 1))));
    return bytes;
}

// curl calls this repeatedly, even while no data arrives, so a stalled transfer also notices the
// flags. A nonzero result aborts it. Stopping is tested first, so a shutdown with the network off
// is reported as a cancellation.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->stopping->load()) {
        t->abortReason = kCancelled;
        return 1;
    }
    if (!t->network->load()) {
        t->abortReason = kNetworkUnreachable;
        return 1;
    }
    return 0;
}

// At least 1, because curl reads a time-out of 0 as "use the default" or "no limit": 0.0004 s
// would otherwise truncate to 0.
long toMilliseconds(double seconds) {
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

}  // namespace

HttpClient::HttpClient(HttpClientOptions options, MainThreadQueue& queue)
    : options_(std::move(options)), queue_(queue), worker_("busway-http") {
    initCurlOnce();
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::send(HttpRequest request, Completion done) {
    submit(std::move(request), {}, false, std::move(done));
}

void HttpClient::send(HttpRequest request, std::weak_ptr<void> owner, Completion done) {
    submit(std::move(request), std::move(owner), true, std::move(done));
}

// guarded tells "the owner has gone" from "no owner was given"; the weak_ptr alone cannot, since
// it locks to null in both cases.
void HttpClient::submit(HttpRequest request, std::weak_ptr<void> owner, bool guarded,
                        Completion done) {
    HttpResponse early;
    if (stopping_) {
        early.error = kCancelled;
        early.cancelled = true;
    } else if (!network_) {
        early.error = kNetworkUnreachable;
    } else if (!isHttpUrl(request.url)) {
        early.error = "unsupported address '" + request.url + "' (http:// or https:// only)";
    }
    if (!early.error.empty()) {
        deliver(std::move(early), std::move(owner), guarded, std::move(done));
        return;
    }
    // mutable lets the task move its captured request data on to deliver() instead of copying it.
    worker_.post([this, request = std::move(request), owner = std::move(owner), guarded,
                  done = std::move(done)]() mutable {
        HttpResponse response;
        // Tested again because either flag may have changed while the request waited behind
        // others.
        if (stopping_) {
            response.error = kCancelled;
            response.cancelled = true;
        } else if (!network_) {
            response.error = kNetworkUnreachable;
        } else {
            response = perform(request);
        }
        deliver(std::move(response), std::move(owner), guarded, std::move(done));
    });
}

void HttpClient::deliver(HttpResponse response, std::weak_ptr<void> owner, bool guarded,
                         Completion done) {
    // Without a completion the request has still been sent; only its result is dropped.
    if (!done) return;
    queue_.post([response = std::move(response), owner = std::move(owner), guarded,
                 done = std::move(done)] {
        // Held until done() returns, so the owner cannot be destroyed in the middle of its own
        // completion.
        auto keepAlive = owner.lock();
        if (guarded && !keepAlive) return;
        done(response);
    });
}

void HttpClient::runOnWorker(std::function<void()> task, double delaySeconds) {
    worker_.post(std::move(task), delaySeconds);
}

void HttpClient::setNetworkAvailable(bool available) {
    network_ = available;
}

bool HttpClient::networkAvailable() const {
    return network_;
}

void HttpClient::shutdown() {
    // Must come before the worker is stopped: it makes the running transfer abort and the queued
    // ones fail quickly, where the join would otherwise wait for each of them.
    stopping_ = true;
    worker_.shutdown();
    // The handle is freed only after the worker has stopped using it. Setting it to null lets the
    // destructor call shutdown() again after an explicit call.
    if (curl_) {
        curl_easy_cleanup(static_cast<CURL*>(curl_));
        curl_ = nullptr;
    }
}

HttpResponse HttpClient::perform(const HttpRequest& request) {
    HttpResponse response;
    if (!curl_) curl_ = curl_easy_init();
    CURL* curl = static_cast<CURL*>(curl_);
    if (!curl) {
        response.error = "cannot start an HTTP transfer (curl_easy_init failed)";
        return response;
    }
    // Drops the previous request's options, among them pointers to that call's locals, but keeps
    // open connections for reuse.
    curl_easy_reset(curl);

    Transfer transfer;
    transfer.cap = options_.maxResponseBytes;
    transfer.stopping = &stopping_;
    transfer.network = &network_;
    char errorText[CURL_ERROR_SIZE] = {};

    // Zero or a negative value selects the client's default.
    const double total =
        request.timeoutSeconds > 0.0 ? request.timeoutSeconds : options_.timeoutSeconds;
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Keeps curl from using signals for time-outs, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocolsFor(request.url));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Connecting never gets longer than the whole request: 5 s to connect with a total of 2 s
    // gives 2000 ms for both.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     toMilliseconds(std::min(options_.connectTimeoutSeconds, total)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, toMilliseconds(total));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, options_.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Progress calls are off by default; without this line onProgress() would never run and
    // neither flag could stop a transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (request.method == HttpRequest::Method::Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying, so request must outlive the transfer. The
        // explicit size below lets the body contain null bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : request.headers) {
        // A failed append returns null and leaves the old list intact; keeping the old pointer
        // means that list can still be freed.
        curl_slist* grown = curl_slist_append(headerList, (name + ": " + value).c_str());
        if (grown) headerList = grown;
    }
    if (headerList) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);

    const CURLcode rc = curl_easy_perform(curl);
    // curl does not copy the list, so it may be freed only after the transfer.
    curl_slist_free_all(headerList);

    if (rc != CURLE_OK) {
        // The two deliberate stops are tested first, since curl would describe them only as a
        // write error or a callback abort.
        if (transfer.tooLarge) {
            response.error = "response larger than " + describeByteSize(transfer.cap);
        } else if (transfer.abortReason) {
            response.error = transfer.abortReason;
            response.cancelled = transfer.abortReason == kCancelled;
        } else {
            // curl does not fill the buffer for every error, hence the general text as a fallback.
            response.error = errorText[0] ? std::string(errorText) : curl_easy_strerror(rc);
        }
        return response;
    }
    // curl writes a long through this pointer, so an int variable would not do.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.body = std::move(transfer.body);
    response.headers = std::move(transfer.headers);
    const std::string retryAfter = response.header("Retry-After");
    if (!retryAfter.empty())
        response.retryAfterSeconds = parseRetryAfter(retryAfter, systemTimeSeconds());
    return response;
}

}  // namespace bw
