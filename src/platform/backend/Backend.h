#pragma once
// The game's backend: one object owning the HTTP client, the dependency check, both
// analytics services (sharing one events file and collector upload) and remote
// configuration, set up from BackendSettings.
//
// Contract:
// - backend() is the process's instance, created with default settings (and a warning) if
//   configureBackend() was not called first. Call these three from the main thread.
// - configureBackend() shuts the previous instance down and starts a new one.
// - shutdownBackend() (or Backend::shutdown) stops in order: the events writer finishes the
//   events file, the collector upload saves its outbox, remote configuration cancels its
//   fetch, the HTTP worker finishes queued file writes and joins. Completions still in the
//   MainThreadQueue afterwards are dropped when they run.
// - Each service can also be built on its own (see its header) for tests and tools.
#include <functional>
#include <memory>

#include "platform/backend/AnalyticsSink.h"
#include "platform/backend/AnalyticsUploader.h"
#include "platform/backend/BackendSettings.h"
#include "platform/backend/DependencyCheck.h"
#include "platform/backend/EventAnalytics.h"
#include "platform/backend/GameAnalytics.h"
#include "platform/backend/HttpClient.h"
#include "platform/backend/RemoteConfig.h"
#include "platform/core/MainThreadQueue.h"

namespace bw {

class Backend {
  public:
    explicit Backend(BackendSettings settings, MainThreadQueue& queue = mainThreadQueue());
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    const BackendSettings& settings() const { return settings_; }

    // The ad server's client. Analytics uploads and remote configuration have a worker each of
    // their own, so one slow host delays only its own requests.
    HttpClient& http() { return *http_; }
    HttpClient& analyticsHttp() { return *analyticsHttp_; }
    HttpClient& remoteConfigHttp() { return *remoteConfigHttp_; }
    void setNetworkAvailable(bool available);  // for every client
    // False while the player has declined consent: the collector upload then sends nothing
    // and keeps nothing for sending (the events file on this machine is still written).
    void setAnalyticsSharing(bool allowed);
    DependencyChecker& dependencies() { return *dependencies_; }
    EventAnalytics& analytics() { return *analytics_; }
    GameAnalytics& gameAnalytics() { return *gameAnalytics_; }
    RemoteConfig& remoteConfig() { return *remoteConfig_; }
    AnalyticsUploader* uploader() { return uploader_.get(); }  // null without a collector
    AnalyticsSink& eventSink() { return *sink_; }

    void checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
        dependencies_->checkAndFixDependencies(std::move(done));
    }

    // Waits until every event logged so far is in the events file (and queued for upload).
    void flush();
    void shutdown();

  private:
    BackendSettings settings_;
    // Declared in the order they depend on each other: destroyed in reverse.
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<HttpClient> analyticsHttp_;
    std::unique_ptr<HttpClient> remoteConfigHttp_;
    std::unique_ptr<AnalyticsUploader> uploader_;
    std::unique_ptr<AnalyticsSink> sink_;
    std::unique_ptr<DependencyChecker> dependencies_;
    std::unique_ptr<EventAnalytics> analytics_;
    std::unique_ptr<GameAnalytics> gameAnalytics_;
    std::unique_ptr<RemoteConfig> remoteConfig_;
    bool shutDown_ = false;
};

Backend& backend();
Backend& configureBackend(BackendSettings settings);
void shutdownBackend();

}  // namespace bw
