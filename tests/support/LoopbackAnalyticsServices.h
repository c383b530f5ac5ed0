/*
 * The base class owns the loopback server, the counters a test sets and the lists a test reads
 * back. Each derived service registers one POST handler in its constructor and then starts the
 * server. A request is counted and recorded first, then may be turned away with 429 or 503, and
 * otherwise goes to that service's handle(), which lists breaches and passes what it takes to
 * accept(). Handlers run on the server's threads while the test runs on its own, so the lists are
 * reached under one mutex and the counters are atomic.
 */
#pragma once
// Two analytics services on loopback that take events as the real ones do, for the tests of
// the collector upload:
//
// - LoopbackPostHog: POST /batch/ as PostHog's batch capture endpoint. It answers as
//   PostHog does: 200 {"status": 1}; 401 with an authentication_error when the project key is
//   missing or not the one it knows; 400 with a validation_error when the body is not a JSON
//   object with a "batch" list, or an event lacks its name or distinct_id.
// - LoopbackMeasurementProtocol: POST /mp/collect as the GA4 Measurement Protocol collector,
//   which answers 204 to everything and silently ignores what breaks its rules.
//
// Both check every request against the documented format and limits (field names, kinds,
// lengths, batch sizes) and list each breach in violations(), whatever they answer, so a
// test sees what a real service would have refused or quietly dropped.
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"

namespace bw::test {

using AnalyticsJson = nlohmann::json;

class LoopbackAnalyticsService {
  public:
    // Each service stops the server in its own destructor too: the handlers use its members.
    virtual ~LoopbackAnalyticsService() { http_.stop(); }

    // Returns a copy made under the lock, as do the other list getters, so the test can go through
    // it while further requests are still arriving.
    std::vector<std::string> violations() {
        std::lock_guard lock(mutex_);
        return violations_;
    }
    std::vector<AnalyticsJson> events() {  // accepted events, in order
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Requests answered 429 or 503 are here too, because record() runs before either is decided. A
    // retried upload therefore shows up once per attempt.
    std::vector<std::string> bodies() {  // every request body, as sent
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::vector<std::size_t> batchSizes() {  // events per accepted request
        std::lock_guard lock(mutex_);
        return batchSizes_;
    }
    std::vector<std::string> targets() {  // path and query of every request
        std::lock_guard lock(mutex_);
        return targets_;
    }
    // Cheaper than events().size() when a test polls for arrivals, since no JSON is copied.
    std::size_t eventCount() {
        std::lock_guard lock(mutex_);
        return events_.size();
    }

    std::atomic<int> requests{0};
    // Counts down by one per 503 given. With throttleNext = 2 and failNext = 1, the first two
    // requests get 429, the third 503, and the fourth is handled.
    std::atomic<int> failNext{0};  // answer 503 to this many requests first
    // Answer 429 with "Retry-After: retryAfter" to this many requests first (before failNext).
    std::atomic<int> throttleNext{0};
    // A plain string the handler reads without the lock, and only once it has seen throttleNext
    // above zero. Set it before raising throttleNext.
    std::string retryAfter = "1";

  protected:
    // Whether the request was answered 429, as throttleNext asks.
    bool throttled(httplib::Response& res) {
        if (throttleNext <= 0) return false;
        --throttleNext;
        res.status = 429;
        res.set_header("Retry-After", retryAfter);
        return true;
    }
    // Takes the mutex, which is not recursive, so it must not be called with the lock already
    // held. The same goes for record() and accept().
    void violation(const std::string& what) {
        std::lock_guard lock(mutex_);
        violations_.push_back(what);
    }
    void record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        bodies_.push_back(req.body);
        // The target is put together again from the path and the parameters httplib has parsed, so
        // it need not match the sent text byte for byte. Two parameters give "/path?a=1&b=2"; with
        // none, the path stands alone.
        std::string target = req.path;
        if (!req.params.empty()) {
            std::string query;
            for (const auto& [name, value] : req.params)
                query += (query.empty() ? "?" : "&") + name + "=" + value;
            target += query;
        }
        targets_.push_back(target);
    }
    // An empty batch still adds an entry of 0 to the sizes, so the sizes count accepted requests
    // even when no event was kept.
    void accept(const std::vector<AnalyticsJson>& batch) {
        std::lock_guard lock(mutex_);
        batchSizes_.push_back(batch.size());
        events_.insert(events_.end(), batch.begin(), batch.end());
    }

    // Declared before the mutex and the lists, so it is destroyed after them. That is why the
    // destructor stops the server explicitly: a handler still running must not touch lists that
    // are already gone.
    LoopbackServer http_;

  private:
    std::mutex mutex_;
    std::vector<std::string> violations_;
    std::vector<AnalyticsJson> events_;
    std::vector<std::string> bodies_;
    std::vector<std::size_t> batchSizes_;
    std::vector<std::string> targets_;
};

class LoopbackPostHog : public LoopbackAnalyticsService {
  public:
    explicit LoopbackPostHog(std::string projectKey = "phc_test_project_key",
                             std::size_t maxBatch = 100)
        : key_(std::move(projectKey)), maxBatch_(maxBatch) {
        // Counting and recording come before any answer, so a test sees a request even when it is
        // then refused.
        http_.server().Post("/batch/", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests;
            record(req);
            if (throttled(res)) return;
            if (failNext > 0) {
                --failNext;
                res.status = 503;
                return;
            }
            handle(req, res);
        });
        // Starting comes last: the handler must be registered first, and it may run as soon as the
        // server listens. start() returns once the server is running, so address() has its port
        // when the constructor ends; it throws if no port can be bound.
        http_.start();
    }

    // The base destructor calls stop() again, which does nothing because the thread has already
    // been joined.
    ~LoopbackPostHog() override { http_.stop(); }

    std::string address() const { return http_.url(""); }  // the instance, no path
    // Only used up by batches that passed every check in handle(). A batch refused this way is
    // missing from events() and batchSizes(), but breaches found in its events stay listed.
    std::atomic<int> refuseNext{0};  // answer 400 invalid_payload to this many valid batches

  private:
    static void error(httplib::Response& res, int status, const char* type, const char* code,
                      const std::string& detail) {
        res.status = status;
        res.set_content(
            AnalyticsJson{{"type", type}, {"code", code}, {"detail", detail}, {"attr", nullptr}}
                .dump(),
            "application/json");
    }

    // The checks run in order and the first failing one that has an error answer ends the request.
    // Breaches that are merely listed leave the answer as it was.
    void handle(const httplib::Request& req, httplib::Response& res) {
        // Compared as a whole, so "application/json; charset=utf-8" is listed as well. The request
        // still goes on.
        if (req.get_header_value("Content-Type") != "application/json") {
            violation("Content-Type is " + req.get_header_value("Content-Type"));
        }
        // With exceptions turned off, malformed text gives a discarded value, which is not an
        // object and so takes the 400 answer below.
        AnalyticsJson body = AnalyticsJson::parse(req.body, nullptr, false);
        if (!body.is_object()) {
            error(res, 400, "validation_error", "invalid_payload",
                  "Malformed request data: the body is not a JSON object");
            return;
        }
        for (const auto& [field, value] : body.items()) {
            if (field != "api_key" && field != "batch" && field != "historical_migration" &&
                field != "sent_at") {
                violation("unknown top-level field " + field);
            }
        }
        // An absent key, a key that is not text and an empty one all count as missing. The order
        // matters: get<std::string>() would throw on a value of another kind.
        if (!body.contains("api_key") || !body["api_key"].is_string() ||
            body["api_key"].get<std::string>().empty()) {
            error(res, 401, "authentication_error", "missing_api_key",
                  "API key not provided. You can find your project API key in PostHog project "
                  "settings.");
            return;
        }
        if (body["api_key"] != key_) {
            error(res, 401, "authentication_error", "invalid_api_key",
                  "Project API key invalid. You can find your project API key in PostHog "
                  "project settings.");
            return;
        }
        if (!body.contains("batch") || !body["batch"].is_array()) {
            error(res, 400, "validation_error", "invalid_payload",
                  "Malformed request data: no batch");
            return;
        }
        const auto& batch = body["batch"];
        if (batch.empty()) violation("an empty batch");
        // Only listed, not refused: with the default limit of 100, a batch of 101 events is noted
        // and still accepted.
        if (batch.size() > maxBatch_) {
            violation("a batch of " + std::to_string(batch.size()) + " events");
        }
        // One bad event refuses the whole batch, because accept() is reached only after the loop.
        // If the third event lacks its name, the first two are not kept either, though their
        // breaches stay listed.
        for (const auto& event : batch) {
            if (!event.is_object() || !event.contains("event") || !event["event"].is_string() ||
                event["event"].get<std::string>().empty()) {
                error(res, 400, "validation_error", "invalid_event",
                      "Invalid payload: All events must have the event name field 'event'!");
                return;
            }
            if (!event.contains("distinct_id") || !event["distinct_id"].is_string() ||
                event["distinct_id"].get<std::string>().empty()) {
                error(res, 400, "validation_error", "invalid_payload",
                      "Invalid payload: All events must have the event field 'distinct_id'!");
                return;
            }
            check(event);
        }
        if (refuseNext > 0) {
            --refuseNext;
            error(res, 400, "validation_error", "invalid_payload",
                  "Malformed request data: refused by the test");
            return;
        }
        accept(std::vector<AnalyticsJson>(batch.begin(), batch.end()));
        res.status = 200;
        res.set_content(R"({"status": 1})", "application/json");
    }

    // Relies on handle() having made sure that the event is an object whose event and distinct_id
    // are non-empty texts; both are read here without another check. It only lists breaches and
    // does not affect the answer.
    void check(const AnalyticsJson& event) {
        const std::string name = event["event"].get<std::string>();
        for (const auto& [field, value] : event.items()) {
            if (field != "event" && field != "distinct_id" && field != "properties" &&
                field != "timestamp" && field != "uuid") {
                violation(name + ": unknown field " + field);
            }
        }
        // Hexadecimal letters must be lower case, and the fourth group must begin with 8, 9, a or
        // b. The field itself is optional. Being static, the pattern is compiled once.
        static const std::regex uuid(
            R"([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[89ab][0-9a-f]{3}-[0-9a-f]{12})");
        if (event.contains("uuid") && (!event["uuid"].is_string() ||
                                       !std::regex_match(event["uuid"].get<std::string>(), uuid))) {
            violation(name + ": uuid is not a UUID");
        }
        if (event["distinct_id"].get<std::string>().size() > 200) {
            violation(name + ": distinct_id longer than 200 characters");
        }
        // The time needs a zone: one ending in 03:04:05.25Z or 03:04:05+02:00 matches, while a
        // bare 03:04:05 does not. Unlike uuid, the timestamp is required.
        static const std::regex iso(
            R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,6})?(Z|[+-]\d{2}:\d{2}))");
        if (!event.contains("timestamp") || !event["timestamp"].is_string() ||
            !std::regex_match(event["timestamp"].get<std::string>(), iso)) {
            violation(name + ": timestamp is not ISO 8601");
        }
        if (!event.contains("properties") || !event["properties"].is_object()) {
            violation(name + ": properties is not an object");
            return;
        }
        const auto& properties = event["properties"];
        if (!properties.contains("$session_id") || !properties["$session_id"].is_string()) {
            violation(name + ": no $session_id text");
        }
    }

    std::string key_;
    std::size_t maxBatch_;
};

// Since a handled request gets 204 whatever it holds, a test learns about bad data only from
// violations() and from what is missing in events().
class LoopbackMeasurementProtocol : public LoopbackAnalyticsService {
  public:
    // The clock gives seconds since the Unix epoch and is called on a server thread. Passing one
    // lets a test fix the age of its events; without it the system clock is used.
    explicit LoopbackMeasurementProtocol(std::function<double()> now = {}) : now_(std::move(now)) {
        http_.server().Post("/mp/collect",
                            [this](const httplib::Request& req, httplib::Response& res) {
                                ++requests;
                                record(req);
                                if (throttled(res)) return;
                                if (failNext > 0) {
                                    --failNext;
                                    res.status = 503;
                                    return;
                                }
                                // handle() is not given the response, so nothing it finds can
                                // change the status set below.
                                handle(req);
                                res.status = 204;  // taken or silently ignored alike
                            });
        http_.start();
    }

    ~LoopbackMeasurementProtocol() override { http_.stop(); }

    // Carries only the measurement id. The caller has to append "&api_secret=..." itself, or each
    // handled request is listed as lacking it.
    std::string address(const std::string& measurementId = "G-TEST12345") const {
        return http_.url("/mp/collect?measurement_id=" + measurementId);
    }

    // The collector's naming rule: a letter, then letters, digits and underscores, 40 at most.
    static bool validName(const std::string& name) {
        // One letter plus up to 39 more characters makes the limit of 40. regex_match has to cover
        // the whole name, so a space or a hyphen anywhere breaks the rule.
        static const std::regex rule("[A-Za-z][A-Za-z0-9_]{0,39}");
        return std::regex_match(name, rule);
    }

    // Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. For "é",
    // bytes C3 A9, C3 & C0 is C0 and counts, while A9 & C0 is 80 and does not, giving 1.
    static std::size_t characters(const std::string& text) {
        std::size_t n = 0;
        for (unsigned char c : text)
            n += (c & 0xC0) != 0x80;
        return n;
    }

  private:
    double now() const {
        if (now_) return now_();
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    // Compares in lower case, so "Firebase_x" is caught too. rfind with position 0 matches only at
    // the start: "ga_x" is reserved, "game_x" is not.
    static bool reservedPrefix(const std::string& name) {
        std::string lower = name;
        for (auto& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* prefix : {"_", "firebase_", "ga_", "google_"}) {
            if (lower.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    // Missing query parameters, an oversized body, unknown fields and a missing client_id are
    // listed and the events are still looked at. Only a body that is not an object, a missing
    // events list or too many events ends the work early.
    void handle(const httplib::Request& req) {
        if (!req.has_param("measurement_id") || req.get_param_value("measurement_id").empty()) {
            violation("no measurement_id in the query");
        }
        if (!req.has_param("api_secret") || req.get_param_value("api_secret").empty()) {
            violation("no api_secret in the query");
        }
        // The limit is 130 * 1024 = 133120 bytes, and a body of exactly that size passes.
        if (req.body.size() > 130 * 1024) violation("a body over 130 kB");
        AnalyticsJson body = AnalyticsJson::parse(req.body, nullptr, false);
        if (!body.is_object()) {
            violation("the body is not a JSON object");
            return;
        }
        for (const auto& [field, value] : body.items()) {
            if (field != "client_id" && field != "user_id" && field != "events" &&
                field != "timestamp_micros" && field != "user_properties" &&
                field != "non_personalized_ads" && field != "consent") {
                violation("unknown top-level field " + field);
            }
        }
        if (!body.contains("client_id") || !body["client_id"].is_string() ||
            body["client_id"].get<std::string>().empty()) {
            violation("no client_id text");
        }
        if (!body.contains("events") || !body["events"].is_array()) {
            violation("no events list");
            return;
        }
        const auto& events = body["events"];
        if (events.empty()) violation("no events");
        // 25 events pass; 26 return before accept(), leaving no entry in events() or batchSizes().
        if (events.size() > 25) {
            violation(std::to_string(events.size()) + " events in one request");
            return;  // the whole request is dropped
        }
        // Events are judged one by one, unlike in the PostHog service: of three events with one
        // bad name, two are kept and the batch size is recorded as 2.
        std::vector<AnalyticsJson> taken;
        for (const auto& event : events) {
            if (checkEvent(event)) taken.push_back(event);
        }
        accept(taken);
    }

    // False when the collector would drop the event.
    bool checkEvent(const AnalyticsJson& event) {
        if (!event.is_object() || !event.contains("name") || !event["name"].is_string()) {
            violation("an event without a name text");
            return false;
        }
        const std::string name = event["name"].get<std::string>();
        // Cleared rather than returned at once, so that one pass lists every breach it can find in
        // the event.
        bool ok = true;
        // Matched against the whole name and with case: "error" is refused, "error_shown" is not.
        static const std::set<std::string> reservedNames = {
            "ad_activeview", "ad_click",   "ad_exposure",   "ad_query",       "ad_reward",
            "app_remove",    "error",      "first_open",    "first_visit",    "in_app_purchase",
            "os_update",     "app_update", "session_start", "user_engagement"};
        if (!validName(name) || reservedPrefix(name) || reservedNames.contains(name)) {
            violation("event name '" + name + "' breaks the naming rule");
            ok = false;
        }
        // An unknown field is listed but leaves ok alone, so it does not by itself drop the event.
        for (const auto& [field, value] : event.items()) {
            if (field != "name" && field != "params" && field != "timestamp_micros") {
                violation(name + ": unknown field " + field);
            }
        }
        // Optional. Microseconds are divided by 1e6 and compared with 72 * 3600 = 259200 seconds.
        // With now at 1000000, a stamp of 740000000000 is 260000 seconds old and is dropped;
        // 741000000000 is 259000 old and passes. A stamp ahead of the clock gives a negative age
        // and passes.
        if (event.contains("timestamp_micros")) {
            const auto& t = event["timestamp_micros"];
            if (!t.is_number_integer()) {
                violation(name + ": timestamp_micros is not a whole number");
                ok = false;
            } else if (now() - static_cast<double>(t.get<std::int64_t>()) / 1e6 > 72 * 3600.0) {
                violation(name + ": timestamp_micros more than 72 hours back");
                ok = false;
            }
        }
        // Params may be left out, but a breach found above still drops the event, hence ok and not
        // true.
        if (!event.contains("params")) return ok;
        const auto& params = event["params"];
        // Returns at once, because the loop below needs the names and values of an object.
        if (!params.is_object()) {
            violation(name + ": params is not an object");
            return false;
        }
        if (params.size() > 25) {
            violation(name + ": " + std::to_string(params.size()) + " params");
            ok = false;
        }
        for (const auto& [param, value] : params.items()) {
            if (!validName(param) || reservedPrefix(param) || param == "firebase_conversion") {
                violation(name + ": param name '" + param + "' breaks the naming rule");
                ok = false;
            }
            // The limit is in characters, not bytes: 100 times "é" takes 200 bytes and passes.
            if (value.is_string()) {
                if (characters(value.get<std::string>()) > 100) {
                    violation(name + ": param " + param + " longer than 100 characters");
                    ok = false;
                }
            } else if (!value.is_number()) {
                // Booleans, nulls, lists and nested objects all end up here and drop the event.
                violation(name + ": param " + param + " is neither a text nor a number");
                ok = false;
            }
        }
        return ok;
    }

    std::function<double()> now_;
};

}  // namespace bw::test
