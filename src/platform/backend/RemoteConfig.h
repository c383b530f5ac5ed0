#pragma once
// The backend SDK's remote configuration: defaults set by the game, values fetched from a
// server (or a file) and activated, kept in a cache for the next launch.
//
// Contract:
// - Main thread only. Every completion runs later on the main thread through the
//   MainThreadQueue, never inside the call. A completion is dropped when the RemoteConfig
//   has been destroyed by then.
// - setDefaults merges: the given keys are added or replaced, earlier defaults stay. The
//   new defaults are readable at once; the completion only confirms.
// - fetch(maxCacheAgeSeconds): when the last successful fetch of this run is younger than
//   maxCacheAgeSeconds, completes without asking the server (0 = always ask). While a fetch
//   is in flight the status is Pending and further fetch calls wait for the same answer.
//   The answer must be a JSON object (RemoteConfigDocument.h). Fetched values take effect
//   only on activate().
// - Failures (unreachable, time-out, non-2xx, body over the client's cap, not a JSON object,
//   missing file) complete Faulted with reason Error and log one error line naming the
//   address and why. HTTP 429 completes Faulted with reason Throttled and sets
//   throttledEndTime = now + Retry-After (defaultThrottleSeconds without a usable header);
//   until then fetches fail at once as Throttled without asking the server.
// - activate() reports true when it made newly fetched values active, false when there was
//   nothing new. Activated values are written to the cache file off the main thread
//   (temp file + rename) and become the active values at the next launch; a damaged cache
//   is reported and ignored.
// - Before the first fetch of a run the fetch info reads Failure / Invalid with both times 0.
// - shutdown() completes a fetch in flight and any later fetch as Cancelled; so does a
//   fetch whose request the HttpClient cancelled because it was shutting down.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/backend/BackendTime.h"
#include "platform/backend/HttpClient.h"
#include "platform/backend/RemoteConfigDocument.h"
#include "platform/backend/RemoteConfigValue.h"
#include "platform/core/MainThreadQueue.h"

namespace bw {

enum class TaskStatus { Completed, Faulted, Cancelled };

struct TaskResult {
    TaskStatus status = TaskStatus::Completed;
    std::string error;  // why, when Faulted or Cancelled
};

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };  // Invalid: no failure

struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    double throttledEndTime = 0.0;  // unix seconds; 0 = never throttled
    double lastFetchTime = 0.0;     // unix seconds of the last successful fetch; 0 = none
};

struct RemoteConfigOptions {
    std::string address;    // http(s) URL, or a file path (already resolved, see BackendSettings)
    std::string cachePath;  // activated values between launches; empty = no cache
    BackendClock clock;     // empty = the system clock
    double defaultThrottleSeconds = 60.0;
};

class RemoteConfig {
  public:
    using TaskCallback = std::function<void(const TaskResult&)>;

    RemoteConfig(RemoteConfigOptions options, HttpClient& http,
                 MainThreadQueue& queue = mainThreadQueue());
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    void setDefaults(const std::map<std::string, DefaultValue>& defaults, TaskCallback done = {});
    void fetch(double maxCacheAgeSeconds, TaskCallback done = {});
    void activate(std::function<void(bool)> done = {});

    std::set<std::string> keys() const;  // defaults and activated values
    ConfigValue getValue(std::string_view key) const;
    FetchInfo fetchInfo() const;

    void shutdown();
    const std::string& address() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace bw
