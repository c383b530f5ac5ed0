#pragma once
// The backend SDK's event analytics: named events with string parameters, user properties
// and sessions, written through the AnalyticsSink as "service": "firebase" lines.
//
// Contract:
// - Collection starts switched off; events logged while it is off are dropped silently, as
//   the game switches it on only once the dependency check has succeeded.
// - Names and parameter texts are passed on unchanged: no checks, no truncation, parameter
//   order kept.
// - A session ends after sessionTimeout seconds without an event (30 minutes by default); the
//   next event starts a new session id.
// - User properties are kept whether or not collection is on and go with each later event.
// - Every call is cheap (queueing only) and safe from any thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/backend/AnalyticsSink.h"
#include "platform/backend/BackendTime.h"

namespace bw {

class EventAnalytics {
  public:
    static constexpr std::string_view kService = "firebase";
    static constexpr std::string_view kUserPropertySignUpMethod = "sign_up_method";
    static constexpr double kDefaultSessionTimeoutSeconds = 30.0 * 60.0;

    explicit EventAnalytics(AnalyticsSink& sink, BackendClock clock = {});

    void setAnalyticsCollectionEnabled(bool enabled);
    bool analyticsCollectionEnabled() const;

    void setUserProperty(std::string_view name, std::string_view value);
    void clearUserProperty(std::string_view name);

    // Non-positive or non-finite durations are refused with a warning.
    void setSessionTimeoutDuration(double seconds);
    double sessionTimeoutDuration() const;

    void logEvent(std::string_view name);
    void logEvent(std::string_view name, const AnalyticsParams& params);
    void logEvent(std::string_view name, AnalyticsParams&& params);

    std::string sessionId() const;  // the current session ("" before the first event)

  private:
    void submit(std::string_view name, AnalyticsParams params);

    AnalyticsSink& sink_;
    BackendClock clock_;
    mutable std::mutex mutex_;
    bool enabled_ = false;
    double sessionTimeout_ = kDefaultSessionTimeoutSeconds;
    std::string session_;
    double lastEventTime_ = 0.0;
    std::shared_ptr<const AnalyticsParams> userProperties_;
};

}  // namespace bw
