#include "platform/backend/AnalyticsUploader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace bw {

namespace {

bool saveOutbox(const std::string& path,
                const std::deque<std::pair<std::uint64_t, std::string>>& events, std::string& error,
                bool syncNow = true) {
    std::error_code ec;
    if (events.empty()) {
        std::filesystem::remove(path, ec);
        return true;
    }
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::string text;
    for (const auto& [seq, json] : events) {
        text += json;
        text += '\n';
    }
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (syncNow) ::fsync(fd);
    ::close(fd);
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// An outbox line is one event object; anything much larger or deeper is not one of ours.
constexpr std::size_t kMaxOutboxLine = 256 * 1024;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

struct AnalyticsUploader::State : std::enable_shared_from_this<AnalyticsUploader::State> {
    AnalyticsUploadOptions options;
    HttpClient& http;

    mutable std::mutex mutex;
    std::deque<std::pair<std::uint64_t, std::string>> queue;  // (sequence, event JSON)
    std::uint64_t nextSeq = 1;
    bool inFlight = false;  // a batch is being sent, or waits for its retry
    double backoff = 0.0;   // current back-off; 0 while the collector answers
    bool outageWarned = false;
    bool overflowWarned = false;
    bool stopped = false;
    // The outbox holds every waiting event as it is queued (one line each, appended), so a
    // kill or crash loses nothing; delivered lines are dropped by rewriting it.
    int outboxFd = -1;
    std::size_t outboxLines = 0;  // lines in the file, delivered or not
    bool outboxFailed = false;    // reported once per failure streak
    double outboxRetryAt = 0.0;   // steady seconds of the next attempt while it fails
    bool syncPending = false;     // appended since the last fsync
    double lastSync = 0.0;
    std::uint64_t deliveredCount = 0;
    std::uint64_t droppedCount = 0;

    State(AnalyticsUploadOptions o, HttpClient& h) : options(std::move(o)), http(h) {}

    void push(std::string json, bool persist = true) {
        bool syncNow = false;
        {
            std::lock_guard lock(mutex);
            if (stopped) return;
            if (persist && outboxFailed) {
                // Lines were missed while it failed: the file is written anew from the queue,
                // this event with it, and is said to work again only once that has worked.
                queueEvent(std::move(json));
                retryOutbox();
            } else {
                if (persist) syncNow = appendToOutbox(json);
                queueEvent(std::move(json));
            }
            // Events dropped at the bound still have lines in the file: keep it from growing
            // without end while the collector stays away.
            if (outboxFd >= 0 && outboxLines > 2 * options.maxQueued + 100) rewriteOutbox();
        }
        if (syncNow) scheduleSync();
    }

    // Caller holds the lock. True when an fsync is due (at most one a second).
    bool appendToOutbox(const std::string& json) {
        if (options.outboxPath.empty()) return false;
        if (outboxFd < 0) openOutbox();
        if (outboxFd < 0) return false;
        std::string line = json + "\n";
        const char* p = line.data();
        std::size_t left = line.size();
        while (left > 0) {
            const ssize_t n = ::write(outboxFd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (!outboxFailed) {
                    outboxFailed = true;
                    logError("analytics: cannot append to the outbox " + options.outboxPath + ": " +
                             std::strerror(errno) +
                             "; waiting events are kept in memory only until it works again");
                }
                // A torn line would spoil the next one: start the file afresh next time.
                ::close(outboxFd);
                outboxFd = -1;
                return false;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ++outboxLines;
        syncPending = true;
        return steadySeconds() - lastSync >= 1.0;
    }

    // Caller holds the lock.
    void openOutbox() {
        std::error_code ec;
        const std::filesystem::path target(options.outboxPath);
        if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
        outboxFd =
            ::open(options.outboxPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (outboxFd < 0 && !outboxFailed) {
            outboxFailed = true;
            logError("analytics: cannot open the outbox " + options.outboxPath + ": " +
                     std::strerror(errno) +
                     "; waiting events are kept in memory only until it works again");
        }
    }

    // Caller holds the lock. The file becomes exactly what still waits; false when it could
    // not be written (reported once per failure streak).
    bool rewriteOutbox() {
        if (options.outboxPath.empty()) return true;
        if (outboxFd >= 0) ::close(outboxFd);
        outboxFd = -1;
        std::string error;
        // Synced by the next scheduled fsync, not here: this runs under the queue's lock.
        if (!saveOutbox(options.outboxPath, queue, error, false)) {
            if (!outboxFailed) {
                outboxFailed = true;
                logError("analytics: cannot rewrite the outbox: " + error +
                         "; waiting events are kept in memory and it is tried again every second");
            }
            return false;
        }
        outboxLines = queue.size();
        if (!queue.empty()) {
            openOutbox();
            syncPending = true;
        }
        return queue.empty() || outboxFd >= 0;
    }

    // Caller holds the lock. While the outbox fails, it is written anew at most once a second
    // of wall-clock time, however fast events come.
    void retryOutbox() {
        const double now = steadySeconds();
        if (now < outboxRetryAt) return;
        outboxRetryAt = now + 1.0;
        if (!rewriteOutbox()) return;
        outboxFailed = false;
        logInfo("analytics: the outbox " + options.outboxPath + " can be written again");
    }

    void scheduleSync() {
        std::weak_ptr<State> weak = weak_from_this();
        http.runOnWorker([weak] {
            if (auto self = weak.lock()) self->syncOutbox();
        });
    }

    void syncOutbox() {
        std::lock_guard lock(mutex);
        if (outboxFd >= 0 && syncPending) ::fdatasync(outboxFd);
        syncPending = false;
        lastSync = steadySeconds();
    }

    // Caller holds the lock.
    void queueEvent(std::string json) {
        queue.emplace_back(nextSeq++, std::move(json));
        while (queue.size() > options.maxQueued) {
            queue.pop_front();
            ++droppedCount;
            if (!overflowWarned) {
                overflowWarned = true;
                logWarning("analytics: upload queue full (" + std::to_string(options.maxQueued) +
                           " events waiting for " + options.collectorAddress +
                           "); dropping the oldest");
            }
        }
    }

    // Sends the next batch unless one is already out. Caller holds no lock.
    void kick() {
        HttpRequest request;
        std::uint64_t lastSeq = 0;
        {
            std::lock_guard lock(mutex);
            if (stopped || inFlight || queue.empty()) return;
            const std::size_t count = std::min(options.batchSize, queue.size());
            std::string body = "[";
            for (std::size_t i = 0; i < count; ++i) {
                if (i) body += ',';
                body += queue[i].second;
            }
            body += ']';
            lastSeq = queue[count - 1].first;
            inFlight = true;
            request.method = HttpRequest::Method::Post;
            request.url = options.collectorAddress;
            request.body = std::move(body);
            request.headers = {{"Content-Type", "application/json"}};
        }
        std::weak_ptr<State> weak = weak_from_this();
        http.send(std::move(request), weak, [weak, lastSeq](const HttpResponse& response) {
            if (auto self = weak.lock()) self->onAnswer(response, lastSeq);
        });
    }

    void onAnswer(const HttpResponse& response, std::uint64_t lastSeq) {
        double retryIn = 0.0;
        bool outboxDone = false;
        {
            std::lock_guard lock(mutex);
            if (stopped) return;
            if (response.cancelled) {
                // The client is shutting down: retrying would only be cancelled again.
                inFlight = false;
                return;
            }
            if (response.ok()) {
                while (!queue.empty() && queue.front().first <= lastSeq) {
                    queue.pop_front();
                    ++deliveredCount;
                }
                if (outageWarned) {
                    logInfo("analytics: collector " + options.collectorAddress +
                            " reachable again; " + std::to_string(queue.size()) +
                            " events still waiting");
                }
                outageWarned = false;
                backoff = 0.0;
                inFlight = false;
                if (queue.size() < options.maxQueued) overflowWarned = false;
                // What was delivered leaves the outbox, so a crash now does not send it twice
                // at the next launch.
                if (outboxLines > 0) outboxDone = true;
            } else {
                backoff = backoff <= 0.0 ? options.initialBackoffSeconds
                                         : std::min(backoff * 2.0, options.maxBackoffSeconds);
                retryIn = backoff;
                if (!outageWarned) {
                    outageWarned = true;
                    logWarning("analytics: collector " + options.collectorAddress +
                               " unavailable (" + response.describeFailure() + "); " +
                               std::to_string(queue.size()) +
                               " events kept, retrying with back-off");
                }
            }
        }
        if (outboxDone) {
            std::weak_ptr<State> weak = weak_from_this();
            http.runOnWorker([weak] {
                auto self = weak.lock();
                if (!self) return;
                {
                    std::lock_guard lock(self->mutex);
                    if (self->stopped) return;
                    self->rewriteOutbox();
                }
                self->syncOutbox();
            });
        }
        if (retryIn <= 0.0) {
            kick();
            return;
        }
        // The batch stays at the head of the queue; it is rebuilt when the back-off ends, so
        // it reflects any events dropped or added meanwhile.
        std::weak_ptr<State> weak = weak_from_this();
        http.runOnWorker(
            [weak] {
                auto self = weak.lock();
                if (!self) return;
                {
                    std::lock_guard lock(self->mutex);
                    self->inFlight = false;
                }
                self->kick();
            },
            retryIn);
    }

    void loadOutbox() {
        if (options.outboxPath.empty()) return;
        std::ifstream in(options.outboxPath);
        if (!in) return;
        std::string line;
        int lineNo = 0;
        int bad = 0;
        std::size_t loaded = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.empty()) continue;
            ++outboxLines;
            nlohmann::json parsed;
            const bool fits = line.size() <= kMaxOutboxLine;
            if (!fits || !parseJsonText(line, parsed).empty() || !parsed.is_object()) {
                if (bad++ == 0) {
                    logError("analytics: outbox " + options.outboxPath + " line " +
                             std::to_string(lineNo) + " is not a JSON object; skipping it");
                }
                continue;
            }
            push(std::move(line), false);  // already in the file
            ++loaded;
        }
        if (bad > 1) {
            logError("analytics: outbox " + options.outboxPath + ": " + std::to_string(bad) +
                     " damaged lines skipped in all");
        }
        if (loaded) {
            logInfo("analytics: " + std::to_string(loaded) + " unsent events loaded from " +
                    options.outboxPath);
        }
    }

    void shutdown() {
        std::deque<std::pair<std::uint64_t, std::string>> left;
        {
            std::lock_guard lock(mutex);
            if (stopped) return;
            stopped = true;
            left = queue;
            if (outboxFd >= 0) ::close(outboxFd);
            outboxFd = -1;
        }
        if (options.outboxPath.empty()) {
            if (!left.empty()) {
                logWarning("analytics: " + std::to_string(left.size()) + " events not sent to " +
                           options.collectorAddress + " before shutdown");
            }
            return;
        }
        std::string error;
        if (!saveOutbox(options.outboxPath, left, error)) {
            logError("analytics: " + std::to_string(left.size()) + " unsent events lost: " + error);
        }
    }
};

AnalyticsUploader::AnalyticsUploader(AnalyticsUploadOptions options, HttpClient& http)
    : state_(std::make_shared<State>(std::move(options), http)) {
    state_->loadOutbox();
    state_->kick();
}

AnalyticsUploader::~AnalyticsUploader() {
    state_->shutdown();
}

void AnalyticsUploader::enqueue(std::string eventJson) {
    state_->push(std::move(eventJson));
    state_->kick();
}

void AnalyticsUploader::shutdown() {
    state_->shutdown();
}

std::size_t AnalyticsUploader::queued() const {
    std::lock_guard lock(state_->mutex);
    return state_->queue.size();
}

std::uint64_t AnalyticsUploader::delivered() const {
    std::lock_guard lock(state_->mutex);
    return state_->deliveredCount;
}

std::uint64_t AnalyticsUploader::dropped() const {
    std::lock_guard lock(state_->mutex);
    return state_->droppedCount;
}

}  // namespace bw
