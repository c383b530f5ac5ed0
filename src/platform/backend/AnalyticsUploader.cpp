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
#include <vector>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/PrivateFile.h"

namespace bw {

namespace {

Status saveOutbox(const std::string& path,
                  const std::deque<std::pair<std::uint64_t, std::string>>& events,
                  bool syncNow = true) {
    std::error_code ec;
    if (events.empty()) {
        std::filesystem::remove(path, ec);
        return {};
    }
    std::string text;
    for (const auto& [seq, json] : events) {
        text += json;
        text += '\n';
    }
    return replacePrivateFile(path, text, {.sync = syncNow});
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
    AnalyticsWire wire;
    HttpClient& http;

    mutable std::mutex mutex;
    std::deque<std::pair<std::uint64_t, std::string>> queue;  // (sequence, event JSON)
    std::uint64_t nextSeq = 1;
    bool inFlight = false;  // a batch is being sent, or waits for its retry
    double backoff = 0.0;   // current back-off; 0 while the collector answers
    bool outageWarned = false;
    bool overflowWarned = false;
    bool refusedWarned = false;  // a batch refused for good, reported once per streak
    bool declined = false;       // the player declined consent: nothing is kept or sent
    bool stopped = false;
    // The outbox holds every waiting event as it is queued (one line each, appended), so a
    // kill or crash loses nothing; delivered lines are dropped by rewriting it.
    int outboxFd = -1;
    std::size_t outboxLines = 0;  // lines in the file, delivered or not
    bool outboxFailed = false;    // reported once per failure streak
    // Events queued since the file last held everything that waits: while the outbox fails
    // they are in memory only (the older ones are in the file).
    std::size_t notInOutbox = 0;
    double outboxRetryAt = 0.0;  // steady seconds of the next attempt while it fails
    bool syncPending = false;    // appended since the last fsync
    double lastSync = 0.0;
    std::uint64_t deliveredCount = 0;
    std::uint64_t droppedCount = 0;

    State(AnalyticsUploadOptions o, HttpClient& h)
        : options(std::move(o)),
          wire({options.format, options.collectorAddress, options.key, options.installId,
                options.clock}),
          http(h) {}

    void push(std::string json, bool persist = true) {
        bool syncNow = false;
        {
            std::lock_guard lock(mutex);
            if (stopped || declined) return;
            if (persist && outboxFailed) {
                // Lines were missed while it failed: the file is written anew from the queue,
                // this event with it, and is said to work again only once that has worked.
                ++notInOutbox;
                queueEvent(std::move(json));
                retryOutbox();
            } else {
                if (persist) {
                    syncNow = appendToOutbox(json);
                    if (outboxFailed) ++notInOutbox;
                }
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
        outboxFd = openPrivateForAppend(options.outboxPath);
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
        // Synced by the next scheduled fsync, not here: this runs under the queue's lock.
        if (auto saved = saveOutbox(options.outboxPath, queue, false); !saved) {
            if (!outboxFailed) {
                outboxFailed = true;
                logError("analytics: cannot rewrite the outbox: " + saved.error() +
                         "; waiting events are kept in memory and it is tried again every second");
            }
            return false;
        }
        outboxLines = queue.size();
        notInOutbox = 0;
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
        std::size_t skipped = 0;  // said once, however many batches of old events go by
        for (;;) {
            std::vector<std::string> lines;
            std::uint64_t lastSeq = 0;
            {
                std::lock_guard lock(mutex);
                if (stopped || declined || inFlight || queue.empty()) break;
                const std::size_t count =
                    std::min({options.batchSize, wire.maxEvents(), queue.size()});
                lines.reserve(count);
                for (std::size_t i = 0; i < count; ++i)
                    lines.push_back(queue[i].second);
                lastSeq = queue[count - 1].first;
                inFlight = true;
            }
            // Putting the lines in the collector's format needs no lock: the batch stays at the
            // head of the queue until its answer.
            WireBatch batch = wire.encode(lines);
            skipped += batch.skipped;
            if (batch.events > 0) {
                send(std::move(batch), lastSeq);
                break;
            }
            // Nothing in it could be sent: it leaves the queue, and the next batch is tried.
            bool rewrite = false;
            {
                std::lock_guard lock(mutex);
                inFlight = false;
                droppedCount += popThrough(lastSeq);
                rewrite = outboxLines > 0;
            }
            if (rewrite) scheduleOutboxRewrite();
        }
        if (skipped > 0) {
            logWarning("analytics: " + std::to_string(skipped) + " events not sent to " +
                       options.collectorAddress +
                       " (unreadable, or older than the collector takes)");
        }
    }

    void send(WireBatch batch, std::uint64_t lastSeq) {
        std::weak_ptr<State> weak = weak_from_this();
        const std::size_t skipped = batch.skipped;
        http.send(std::move(batch.request), weak,
                  [weak, lastSeq, skipped](const HttpResponse& response) {
                      if (auto self = weak.lock()) self->onAnswer(response, lastSeq, skipped);
                  });
    }

    // Caller holds the lock. How many events left the queue.
    std::uint64_t popThrough(std::uint64_t lastSeq) {
        std::uint64_t popped = 0;
        while (!queue.empty() && queue.front().first <= lastSeq) {
            queue.pop_front();
            ++popped;
        }
        return popped;
    }

    // Caller holds no lock (a worker that has shut down runs the task at once). What left the
    // queue leaves the outbox, so a crash now does not send it twice at the next launch.
    void scheduleOutboxRewrite() {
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

    void setSharing(bool allowed) {
        {
            std::lock_guard lock(mutex);
            if (stopped || declined == !allowed) return;
            declined = !allowed;
            if (declined) {
                const std::size_t discarded = queue.size();
                droppedCount += discarded;
                queue.clear();
                rewriteOutbox();
                logInfo("analytics: the player declined consent; nothing is sent to " +
                        options.collectorAddress +
                        (discarded ? " and the " + std::to_string(discarded) +
                                         " events waiting for it are discarded"
                                   : std::string()));
            } else {
                logInfo("analytics: events are sent to " + options.collectorAddress + " again");
            }
        }
        if (allowed) kick();
    }

    void onAnswer(const HttpResponse& response, std::uint64_t lastSeq, std::size_t skipped) {
        double retryIn = 0.0;
        bool rewrite = false;
        {
            std::lock_guard lock(mutex);
            if (stopped) return;
            if (response.cancelled) {
                // The client is shutting down: retrying would only be cancelled again.
                inFlight = false;
                return;
            }
            const WireVerdict verdict = wire.judge(response);
            if (verdict == WireVerdict::Delivered || verdict == WireVerdict::Refused) {
                const std::uint64_t popped = popThrough(lastSeq);
                const std::uint64_t left = popped > skipped ? popped - skipped : 0;
                droppedCount += popped - left;
                if (verdict == WireVerdict::Delivered) {
                    deliveredCount += left;
                    refusedWarned = false;
                } else {
                    droppedCount += left;
                    if (!refusedWarned) {
                        refusedWarned = true;
                        logError("analytics: " + options.collectorAddress + " refused " +
                                 std::to_string(left) + " events for good (" +
                                 wire.describe(response) + "); they are dropped");
                    }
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
                rewrite = outboxLines > 0;
            } else {
                backoff = backoff <= 0.0 ? options.initialBackoffSeconds
                                         : std::min(backoff * 2.0, options.maxBackoffSeconds);
                retryIn = backoff;
                // A collector that says how long to stay away (429, 503) is taken at its word:
                // coming back sooner only earns another refusal.
                std::string asked;
                if (response.retryAfterSeconds && *response.retryAfterSeconds > retryIn) {
                    retryIn = *response.retryAfterSeconds;
                    asked = " after the " + std::to_string(static_cast<long long>(retryIn)) +
                            " s its Retry-After asks for";
                }
                if (!outageWarned) {
                    outageWarned = true;
                    const std::string kept = std::to_string(queue.size()) +
                                             " events kept, retrying with back-off" + asked;
                    if (verdict == WireVerdict::KeyRefused) {
                        logError("analytics: " + options.collectorAddress +
                                 " refused the project key (" + wire.describe(response) + "); " +
                                 kept);
                    } else {
                        logWarning("analytics: collector " + options.collectorAddress +
                                   " unavailable (" + wire.describe(response) + "); " + kept);
                    }
                }
            }
        }
        if (rewrite) scheduleOutboxRewrite();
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
            const bool fits = line.size() <= kMaxOutboxLine;
            auto read = fits ? parseJsonText(line) : Result<nlohmann::json>(Error{"too long"});
            if (!read || !read->is_object()) {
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
        std::size_t missing = 0;
        {
            std::lock_guard lock(mutex);
            if (stopped) return;
            stopped = true;
            left = queue;
            missing = outboxLines == 0 ? queue.size() : std::min(notInOutbox, queue.size());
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
        if (auto saved = saveOutbox(options.outboxPath, left); !saved) {
            // The file could not be made exactly what waits, but it may hold most of it: the
            // events appended as they were queued are sent at the next launch all the same.
            const std::size_t kept = left.size() - missing;
            std::string says = "analytics: the outbox " + options.outboxPath +
                               " could not be rewritten at shutdown (" + saved.error() + "); ";
            if (missing == 0) {
                logWarning(says + "all " + std::to_string(left.size()) +
                           " unsent events are in it and are sent at the next launch (with "
                           "any already delivered that it still holds)");
            } else {
                logError(says + std::to_string(missing) + " of " + std::to_string(left.size()) +
                         " unsent events are lost (they were never written to it)" +
                         (kept ? "; the other " + std::to_string(kept) +
                                     " are in it and are sent at the next launch"
                               : std::string()));
            }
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

void AnalyticsUploader::setSharing(bool allowed) {
    state_->setSharing(allowed);
}

bool AnalyticsUploader::sharing() const {
    std::lock_guard lock(state_->mutex);
    return !state_->declined;
}

}  // namespace bw
