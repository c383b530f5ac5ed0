#pragma once
// How the game's backend is set up: where it keeps its files, where remote configuration
// and analytics go, and the knobs testers and tests turn.
#include <string>

#include "platform/backend/AnalyticsUploader.h"
#include "platform/backend/BackendTime.h"
#include "platform/backend/HttpTypes.h"

namespace bw {

struct BackendSettings {
    // Files the backend keeps: analytics.jsonl, remote_config_cache.json,
    // analytics_outbox.jsonl, analytics_install_id. Empty = keep nothing on disk.
    std::string dataDir;
    // Where a relative remoteConfigAddress is looked up.
    std::string assetsDir = "assets";
    // An http:// or https:// URL, a file path (relative = inside assetsDir), or file://path.
    // Empty = no remote configuration; fetches then fail.
    std::string remoteConfigAddress = "remote_config.json";
    // An http:// or https:// URL that receives event batches; empty = no upload. For PostHog
    // the instance address, for the Measurement Protocol the collect URL with its
    // measurement_id.
    std::string analyticsCollectorAddress;
    // What the collector speaks (AnalyticsWire.h).
    AnalyticsFormat analyticsFormat = AnalyticsFormat::Jsonl;
    // PostHog's project key or the Measurement Protocol's api_secret; never logged.
    std::string analyticsKey;
    // What the dependency check answers: "available", a failure name such as
    // "UnavailableMissing" or "missing", or a status code 0..7.
    std::string dependencyStatus = "available";
    // Seconds since the Unix epoch; empty = the system clock. Tests move time with it.
    BackendClock clock;

    HttpClientOptions http;         // time-outs and the answer size cap
    AnalyticsUploadOptions upload;  // queue bound, batch, back-off; address and outbox from above
};

// The remote configuration address as the fetch uses it: URLs unchanged, file:// stripped,
// relative paths joined to assetsDir.
std::string resolveRemoteConfigAddress(const BackendSettings& settings);

// The data files, "" when dataDir is empty.
std::string analyticsFilePath(const BackendSettings& settings);
std::string remoteConfigCachePath(const BackendSettings& settings);
std::string analyticsOutboxPath(const BackendSettings& settings);
std::string installIdPath(const BackendSettings& settings);

}  // namespace bw
