/*
 * Builds the backend services from one settings object, connects them and stops them in a fixed
 * order. Both analytics services write into one sink, which also hands its lines to the uploader
 * when a usable collector address is set; the uploader and remote configuration each post through
 * an HTTP client of their own. One process-wide instance lives in a static slot that backend()
 * fills on demand, configureBackend() replaces and shutdownBackend() empties. References taken
 * from that instance end with it.
 */
#include "platform/backend/Backend.h"

#include <cctype>

#include "platform/backend/InstallId.h"
#include "platform/core/Log.h"

namespace bw {

namespace {

bool isHttpUrl(const std::string& address) {
    std::string lower;
    for (char c : address.substr(0, 8)) {
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return lower.starts_with("http://") || lower.starts_with("https://");
}

// What the service will refuse or ignore without a word, said once at start-up.
void warnAboutCollector(const AnalyticsUploadOptions& upload) {
    const std::string format(analyticsFormatName(upload.format));
    if (upload.key.empty()) {
        logWarning("backend: analytics = \"" + format + "\" without analytics_key: " +
                   (upload.format == AnalyticsFormat::PostHog
                        ? "PostHog refuses events without the project key"
                        : "Google Analytics ignores events without the api_secret"));
    }
    if (upload.format == AnalyticsFormat::MeasurementProtocol &&
        upload.collectorAddress.find("measurement_id=") == std::string::npos) {
        logWarning("backend: the analytics collector " + upload.collectorAddress +
                   " has no measurement_id=...; Google Analytics ignores events without it");
    }
}

std::unique_ptr<Backend>& instance() {
    // The backend logs and posts while it shuts down at exit, so the log and the queue must
    // outlive it: statics die in reverse order of construction, so make them exist first.
    [[maybe_unused]] static const bool dependenciesFirst = [] {
        mainThreadQueue();
        return logContains("");
    }();
    static std::unique_ptr<Backend> backend;
    return backend;
}

}  // namespace

Backend::Backend(BackendSettings settings, MainThreadQueue& queue)
    : settings_(std::move(settings)) {
    // Must come before the services are built: each of them copies this clock, so they all tell
    // the same time, and an empty clock has become the system clock by then.
    settings_.clock = clockOrSystem(settings_.clock);
    http_ = std::make_unique<HttpClient>(settings_.http, queue);
    analyticsHttp_ = std::make_unique<HttpClient>(settings_.http, queue);
    remoteConfigHttp_ = std::make_unique<HttpClient>(settings_.http, queue);

    const std::string& collector = settings_.analyticsCollectorAddress;
    if (!collector.empty()) {
        if (isHttpUrl(collector)) {
            // Works on a copy whose address, outbox, format, key and clock are overwritten from
            // the top-level settings, so values put into settings_.upload for these five have no
            // effect. The rest of that struct passes through as configured.
            AnalyticsUploadOptions upload = settings_.upload;
            upload.collectorAddress = collector;
            upload.outboxPath = analyticsOutboxPath(settings_);
            upload.format = settings_.analyticsFormat;
            upload.key = settings_.analyticsKey;
            upload.clock = settings_.clock;
            // An install id is asked for only when the format is not Jsonl, so a plain Jsonl
            // collector never causes the id file to be used here.
            if (upload.format != AnalyticsFormat::Jsonl) {
                upload.installId = installId(installIdPath(settings_));
                warnAboutCollector(upload);
            }
            uploader_ = std::make_unique<AnalyticsUploader>(std::move(upload), *analyticsHttp_);
        } else {
            logError("backend: analytics collector address '" + collector +
                     "' is not an http:// or https:// URL; events will not be uploaded");
        }
    }

    AnalyticsSinkOptions sinkOptions;
    sinkOptions.filePath = analyticsFilePath(settings_);
    if (uploader_) {
        // The sink keeps a raw pointer to the uploader, so the uploader has to be built first and
        // outlive the sink. The member order in the class and the order in shutdown() both
        // guarantee that. Without an uploader, forward stays empty.
        sinkOptions.forward = [uploader = uploader_.get()](const std::string& line) {
            uploader->enqueue(line);
        };
    }
    sink_ = std::make_unique<AnalyticsSink>(std::move(sinkOptions));

    dependencies_ = std::make_unique<DependencyChecker>(settings_.dependencyStatus, queue);
    analytics_ = std::make_unique<EventAnalytics>(*sink_, settings_.clock);
    gameAnalytics_ = std::make_unique<GameAnalytics>(*sink_, settings_.clock);

    RemoteConfigOptions remote;
    remote.address = resolveRemoteConfigAddress(settings_);
    remote.cachePath = remoteConfigCachePath(settings_);
    remote.clock = settings_.clock;
    remoteConfig_ = std::make_unique<RemoteConfig>(std::move(remote), *remoteConfigHttp_, queue);
}

Backend::~Backend() {
    shutdown();
}

void Backend::flush() {
    sink_->flush();
}

void Backend::shutdown() {
    // The destructor calls this again after an explicit shutdown, and the second call must do
    // nothing. The flag is a plain bool, so calls have to come from one thread.
    if (shutDown_) return;
    shutDown_ = true;
    // Producers stop before what they feed. The sink may still forward its last lines, so the
    // uploader must be running; the uploader and remote configuration use the HTTP clients, so
    // those stop last.
    sink_->shutdown();
    if (uploader_) uploader_->shutdown();
    remoteConfig_->shutdown();
    http_->shutdown();
    analyticsHttp_->shutdown();
    remoteConfigHttp_->shutdown();
}

void Backend::setAnalyticsSharing(bool allowed) {
    // Without a collector the pointer is null and there is no upload to switch.
    if (uploader_) uploader_->setSharing(allowed);
}

void Backend::setNetworkAvailable(bool available) {
    for (HttpClient* client : {http_.get(), analyticsHttp_.get(), remoteConfigHttp_.get()})
        client->setNetworkAvailable(available);
}

Backend& backend() {
    // A reference to the static slot, so the assignment below stores the new instance for later
    // callers too.
    auto& current = instance();
    if (!current) {
        logWarning("backend: used before configureBackend(); starting with default settings");
        current = std::make_unique<Backend>(BackendSettings{});
    }
    return *current;
}

Backend& configureBackend(BackendSettings settings) {
    auto& current = instance();
    // The old instance is destroyed before the new one is constructed. Assigning directly would
    // build the new one while the old one was still running, with both possibly using the same
    // data files.
    current.reset();
    current = std::make_unique<Backend>(std::move(settings));
    return *current;
}

void shutdownBackend() {
    // A later backend() call finds the slot empty and starts again with default settings and a
    // warning.
    instance().reset();
}

}  // namespace bw
