/*
 * Turns logged events into records for the sink. The logEvent overloads all end in submit(), which
 * under mutex_ drops the event if collection is off, or else stamps it with time, session and user
 * properties. The record goes to the sink after the lock is released.
 */
#include "platform/backend/EventAnalytics.h"

#include <cmath>

#include "platform/core/Log.h"

namespace bw {

EventAnalytics::EventAnalytics(AnalyticsSink& sink, BackendClock clock)
    : sink_(sink), clock_(clockOrSystem(std::move(clock))) {}

void EventAnalytics::setAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

bool EventAnalytics::analyticsCollectionEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

void EventAnalytics::setUserProperty(std::string_view name, std::string_view value) {
    std::lock_guard lock(mutex_);
    // Copy on write: events already queued keep the properties they were logged with.
    auto next = userProperties_ ? std::make_shared<AnalyticsParams>(*userProperties_)
                                : std::make_shared<AnalyticsParams>();
    bool replaced = false;
    // A known name keeps its place in the list and gets the new value; a new name is added at the
    // end.
    for (auto& [key, current] : *next) {
        if (key == name) {
            current = value;
            replaced = true;
        }
    }
    if (!replaced) next->emplace_back(name, value);
    // A published list is never changed again, so whoever holds a record can read its properties
    // without this mutex.
    userProperties_ = std::move(next);
}

void EventAnalytics::clearUserProperty(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (!userProperties_) return;
    auto next = std::make_shared<AnalyticsParams>(*userProperties_);
    std::erase_if(*next, [&](const auto& entry) { return entry.first == name; });
    userProperties_ = std::move(next);
}

void EventAnalytics::setSessionTimeoutDuration(double seconds) {
    // Written as a negated test so that NaN, which compares false with everything, is refused too.
    // Infinity passes the first half and is caught by the second.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        logWarning("analytics: session time-out of " + std::to_string(seconds) +
                   " s refused; keeping the current one");
        return;
    }
    std::lock_guard lock(mutex_);
    sessionTimeout_ = seconds;
}

double EventAnalytics::sessionTimeoutDuration() const {
    std::lock_guard lock(mutex_);
    return sessionTimeout_;
}

void EventAnalytics::logEvent(std::string_view name) {
    submit(name, {});
}

void EventAnalytics::logEvent(std::string_view name, const AnalyticsParams& params) {
    submit(name, params);
}

void EventAnalytics::logEvent(std::string_view name, AnalyticsParams&& params) {
    submit(name, std::move(params));
}

std::string EventAnalytics::sessionId() const {
    std::lock_guard lock(mutex_);
    return session_;
}

void EventAnalytics::submit(std::string_view name, AnalyticsParams params) {
    AnalyticsRecord record;
    {
        std::lock_guard lock(mutex_);
        // Checked before the clock and session are touched, so dropped events neither start a
        // session nor prolong one.
        if (!enabled_) return;
        // The clock runs with the mutex held, so a substituted clock must not call back into this
        // object.
        const double now = clock_();
        // With the default 1800 s, an event at 1000 followed by one at 2800 stays in the session,
        // since the gap must exceed the limit; at 2801 a new one starts. A clock that steps back
        // gives a negative gap and keeps the session.
        if (session_.empty() || now - lastEventTime_ > sessionTimeout_) {
            session_ = newSessionId(now);
        }
        lastEventTime_ = now;
        record.time = now;
        record.session = session_;
        record.userProperties = userProperties_;
    }
    record.service = kService;
    record.name = name;
    record.params = std::move(params);
    // Called without the lock so other threads need not wait for the sink. Records from different
    // threads can therefore arrive slightly out of time order.
    sink_.submit(std::move(record));
}

}  // namespace bw
