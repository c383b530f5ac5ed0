/*
 * Serves configuration values from three layers: defaults set by the program, active values, and
 * fetched values that wait for activation. A fetch gets its document over HTTP or from a file, has
 * it parsed on the worker, and comes back through the main-thread queue to onDocument; activate
 * then makes the values visible and saves them to the cache. State has no lock: its members belong
 * to the thread that runs the queue, and worker tasks use only what they captured. Posted work
 * holds weak pointers, so destroying RemoteConfig does not have to wait for it.
 */
#include "platform/backend/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"

namespace bw {

namespace {

bool isHttpAddress(std::string_view address) {
    std::string lower;
    for (char c : address.substr(0, 8)) {
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return lower.starts_with("http://") || lower.starts_with("https://");
}

std::string secondsText(double seconds) {
    // A wait read from outside (a settings value, a server's answer) can be anything a double
    // holds: cut to what the text can show before it becomes an integer.
    constexpr double kShown = 1e15;
    // NaN is handled apart because clamp would let it through. Rounding up keeps a remaining 0.2 s
    // from reading as "0 s".
    const double shown =
        std::isnan(seconds) ? 0.0 : std::clamp(std::ceil(seconds), -kShown, kShown);
    return std::to_string(static_cast<long long>(shown)) + " s";
}

}  // namespace

// All of it lives behind a shared pointer so that answers arriving after the RemoteConfig is
// gone find nothing to touch, and a completion that destroys the RemoteConfig does not pull
// the state from under the code that called it.
struct RemoteConfig::State : std::enable_shared_from_this<RemoteConfig::State> {
    RemoteConfigOptions options;
    HttpClient& http;
    MainThreadQueue& queue;

    ConfigValues defaults;
    // What getValue looks at first: the cached values at start, replaced as a whole by activate.
    ConfigValues active;
    // Kept apart from active, so that a finished fetch alone does not change what getValue
    // returns.
    ConfigValues fetched;
    bool fetchedPending = false;  // fetched values not yet activated
    // When the fetched values arrived; saved with them in the cache.
    double fetchedTime = 0.0;
    FetchInfo info;
    // Stays true from sending until finish or shutdown, the parsing on the worker included, so
    // only one fetch runs at a time.
    bool inFlight = false;
    bool stopped = false;
    // Callbacks that share the outcome of the fetch in flight. Empty ones are stored too, so
    // finish has to test each.
    std::vector<TaskCallback> waiters;

    State(RemoteConfigOptions o, HttpClient& h, MainThreadQueue& q)
        : options(std::move(o)), http(h), queue(q) {}

    double now() const { return options.clock(); }

    // Runs the callback later from the queue, never inside the caller's own call. It is dropped if
    // the State has gone by then; otherwise the locked pointer keeps the State alive while the
    // callback runs.
    void post(TaskCallback done, TaskResult result) {
        if (!done) return;
        std::weak_ptr<State> weak = weak_from_this();
        queue.post([weak, done = std::move(done), result = std::move(result)] {
            auto alive = weak.lock();
            if (alive) done(result);
        });
    }

    void loadCache() {
        if (options.cachePath.empty()) return;
        ConfigCache cache = readConfigCache(options.cachePath);
        if (!cache.found) return;
        if (!cache.error.empty()) {
            logError("remote config: cache " + options.cachePath + " is damaged (" + cache.error +
                     "); ignoring it");
            return;
        }
        // Cached values become active at once, with no activate call. Their time is not taken
        // over, so a fresh start does not count them as a recent fetch.
        active = std::move(cache.values);
        logInfo("remote config: " + std::to_string(active.size()) + " cached values loaded from " +
                options.cachePath);
    }

    void fetch(double maxCacheAge, TaskCallback done) {
        if (stopped) {
            post(std::move(done), {TaskStatus::Cancelled, "remote config is shut down"});
            return;
        }
        // A second caller joins the running fetch, whatever cache age it asked for, and gets the
        // same result.
        if (inFlight) {
            waiters.push_back(std::move(done));
            return;
        }
        const double t = now();
        // With a maxCacheAge of 3600 and a fetch 600 s ago, the call succeeds without a request; a
        // maxCacheAge of 0 never takes this way. It comes before the throttle test, so recent
        // values still count as success while throttled.
        if (maxCacheAge > 0.0 && info.lastFetchTime > 0.0 && t - info.lastFetchTime < maxCacheAge) {
            info.lastFetchStatus = LastFetchStatus::Success;
            info.lastFetchFailureReason = FetchFailureReason::Invalid;
            post(std::move(done), {TaskStatus::Completed, {}});
            return;
        }
        if (t < info.throttledEndTime) {
            info.lastFetchStatus = LastFetchStatus::Failure;
            info.lastFetchFailureReason = FetchFailureReason::Throttled;
            const std::string why = "throttled until " + formatUtcTime(info.throttledEndTime) +
                                    " (" + secondsText(info.throttledEndTime - t) + " left)";
            logWarning("remote config: fetch from " + options.address + " not sent: " + why);
            post(std::move(done), {TaskStatus::Faulted, why});
            return;
        }
        // An empty address must stop here, as it would otherwise be taken for a file path below.
        if (options.address.empty()) {
            info.lastFetchStatus = LastFetchStatus::Failure;
            info.lastFetchFailureReason = FetchFailureReason::Error;
            logError("remote config: fetch failed: no remote configuration address is set");
            post(std::move(done), {TaskStatus::Faulted, "no remote configuration address"});
            return;
        }

        // State and waiter are in place before the work is handed over, so the answer finds them.
        inFlight = true;
        info.lastFetchStatus = LastFetchStatus::Pending;
        waiters.push_back(std::move(done));
        std::weak_ptr<State> weak = weak_from_this();
        if (isHttpAddress(options.address)) {
            HttpRequest request;
            request.url = options.address;
            request.headers = {{"Accept", "application/json"}};
            // The weak pointer is both the owner and the capture, so a request in flight does not
            // prolong the State's life.
            http.send(std::move(request), weak, [weak](const HttpResponse& response) {
                if (auto self = weak.lock()) self->onAnswer(response);
            });
        } else {
            const std::size_t cap = http.options().maxResponseBytes;
            // The queue is captured on its own because the State may be gone when the task runs.
            // The queue itself must outlive the worker's tasks. The file is read with the same
            // size cap that HTTP answers have.
            http.runOnWorker([weak, &queue = queue, path = options.address, cap] {
                ConfigDocument doc = readConfigFile(path, cap);
                queue.post([weak, doc = std::move(doc)]() mutable {
                    if (auto self = weak.lock()) self->onDocument(std::move(doc));
                });
            });
        }
    }

    void onAnswer(const HttpResponse& response) {
        if (stopped) return;
        // Tested before transportOk, since a cancelled answer carries an error text as well and
        // would be logged and reported as Faulted.
        if (response.cancelled) {
            info.lastFetchStatus = LastFetchStatus::Failure;
            info.lastFetchFailureReason = FetchFailureReason::Error;
            finish({TaskStatus::Cancelled, response.error});
            return;
        }
        if (!response.transportOk()) {
            fail(FetchFailureReason::Error, response.error);
            return;
        }
        if (response.status == 429) {
            double wait = response.retryAfterSeconds.value_or(options.defaultThrottleSeconds);
            // Later calls to fetch are refused until this time. With now at 1000 and a Retry-After
            // of 30 it is 1030, so a call at 1010 fails with "20 s left".
            info.throttledEndTime = now() + wait;
            fail(FetchFailureReason::Throttled, "HTTP 429, throttled for " + secondsText(wait) +
                                                    " until " +
                                                    formatUtcTime(info.throttledEndTime));
            return;
        }
        if (!response.ok()) {
            fail(FetchFailureReason::Error, "HTTP " + std::to_string(response.status));
            return;
        }
        // Parsing up to a megabyte of JSON would show as a hitch; do it on the worker.
        std::weak_ptr<State> weak = weak_from_this();
        // The body is copied, as the response is only lent for this call. The fetch still counts
        // as in flight until onDocument or shutdown.
        http.runOnWorker([weak, &queue = queue, body = response.body] {
            ConfigDocument doc = parseConfigDocument(body);
            queue.post([weak, doc = std::move(doc)]() mutable {
                if (auto self = weak.lock()) self->onDocument(std::move(doc));
            });
        });
    }

    void onDocument(ConfigDocument doc) {
        if (stopped) return;
        // A document that cannot be used leaves both the fetched and the active values as they
        // were.
        if (!doc.ok()) {
            fail(FetchFailureReason::Error, doc.error);
            return;
        }
        if (!doc.note.empty()) logInfo("remote config: " + options.address + ": " + doc.note);
        // Replaces the whole earlier set, even one that was never activated; keys missing from the
        // new document are not carried over.
        fetched = std::move(doc.values);
        fetchedPending = true;
        fetchedTime = now();
        info.lastFetchStatus = LastFetchStatus::Success;
        info.lastFetchFailureReason = FetchFailureReason::Invalid;
        info.lastFetchTime = fetchedTime;
        logInfo("remote config: fetched " + std::to_string(fetched.size()) + " values from " +
                options.address);
        // Comes last, because a waiter may call activate or fetch straight away and must find the
        // new values and times in place.
        finish({TaskStatus::Completed, {}});
    }

    // Records the failure before the waiters run, so that they can read it through fetchInfo.
    // Throttling is logged as a warning, other reasons as errors.
    void fail(FetchFailureReason reason, const std::string& why) {
        info.lastFetchStatus = LastFetchStatus::Failure;
        info.lastFetchFailureReason = reason;
        const std::string line = "remote config: fetch from " + options.address + " failed: " + why;
        if (reason == FetchFailureReason::Throttled) {
            logWarning(line);
        } else {
            logError(line);
        }
        finish({TaskStatus::Faulted, why});
    }

    void finish(const TaskResult& result) {
        // The flag is cleared and the list moved out before any callback runs. A callback that
        // calls fetch can then start a new one, and its waiter goes into a fresh list, not the one
        // being walked.
        inFlight = false;
        auto done = std::move(waiters);
        waiters.clear();
        auto keepAlive = shared_from_this();  // a completion may destroy the RemoteConfig
        for (auto& callback : done) {
            if (callback) callback(result);
        }
    }

    // Reports true when a fetched set was waiting, even if its values equal the active ones. A
    // second call without a new fetch in between reports false.
    void activate(std::function<void(bool)> done) {
        bool changed = false;
        if (fetchedPending) {
            active = fetched;
            fetchedPending = false;
            changed = true;
            saveCache();
        }
        if (!done) return;
        std::weak_ptr<State> weak = weak_from_this();
        queue.post([weak, done = std::move(done), changed] {
            auto alive = weak.lock();
            if (alive) done(changed);
        });
    }

    void saveCache() {
        if (options.cachePath.empty()) return;
        // The task holds copies and no pointer to the State, so active may change meanwhile and
        // the save still goes ahead after RemoteConfig is destroyed.
        http.runOnWorker([path = options.cachePath, values = active, time = fetchedTime] {
            if (auto saved = writeConfigCache(path, values, time); !saved)
                logError("remote config: cache not saved: " + saved.error());
        });
    }

    void shutdown() {
        if (stopped) return;
        // Stays set for good: later fetches are cancelled, and answers still on their way are
        // ignored by onAnswer and onDocument.
        stopped = true;
        if (!inFlight) return;
        inFlight = false;
        // The status must not remain Pending, as no answer will be handled any more to change it.
        if (info.lastFetchStatus == LastFetchStatus::Pending) {
            info.lastFetchStatus = LastFetchStatus::Failure;
            info.lastFetchFailureReason = FetchFailureReason::Error;
        }
        for (auto& callback : waiters) {
            // Posted, not called here, so the State must still exist when the queue runs for the
            // waiters to hear of it.
            post(std::move(callback), {TaskStatus::Cancelled, "remote config is shut down"});
        }
        waiters.clear();
    }
};

RemoteConfig::RemoteConfig(RemoteConfigOptions options, HttpClient& http, MainThreadQueue& queue) {
    // Goes through clockOrSystem first, because State::now calls the clock without testing it.
    options.clock = clockOrSystem(std::move(options.clock));
    // The State has to be owned by a shared_ptr: without one weak_from_this is empty, and posted
    // callbacks would be dropped.
    state_ = std::make_shared<State>(std::move(options), http, queue);
    state_->loadCache();
}

// Does not call shutdown, so callbacks still waiting are dropped and not told of a cancellation,
// unless finish is running them at that moment.
RemoteConfig::~RemoteConfig() = default;

void RemoteConfig::setDefaults(const std::map<std::string, DefaultValue>& defaults,
                               TaskCallback done) {
    // Adds to the earlier defaults: a repeated key is overwritten, others stay.
    for (const auto& [key, value] : defaults)
        state_->defaults[key] = value.text();
    state_->post(std::move(done), {TaskStatus::Completed, {}});
}

void RemoteConfig::fetch(double maxCacheAgeSeconds, TaskCallback done) {
    state_->fetch(maxCacheAgeSeconds, std::move(done));
}

void RemoteConfig::activate(std::function<void(bool)> done) {
    state_->activate(std::move(done));
}

// The union of both layers, each key once. Fetched values that are not yet activated are left out.
std::set<std::string> RemoteConfig::keys() const {
    std::set<std::string> all;
    for (const auto& [key, value] : state_->defaults)
        all.insert(key);
    for (const auto& [key, value] : state_->active)
        all.insert(key);
    return all;
}

ConfigValue RemoteConfig::getValue(std::string_view key) const {
    const std::string k(key);
    // Presence decides, not content: an empty active value still hides the default. A key in
    // neither layer gives a default-constructed ConfigValue.
    if (auto it = state_->active.find(k); it != state_->active.end()) {
        return {it->second, ConfigValueSource::Remote};
    }
    if (auto it = state_->defaults.find(k); it != state_->defaults.end()) {
        return {it->second, ConfigValueSource::Default};
    }
    return {};
}

// Returns a copy, which does not follow later fetches.
FetchInfo RemoteConfig::fetchInfo() const {
    return state_->info;
}

void RemoteConfig::shutdown() {
    state_->shutdown();
}

// The reference points into the State, so it must not be used after RemoteConfig is destroyed.
const std::string& RemoteConfig::address() const {
    return state_->options.address;
}

}  // namespace bw
