/*
 * Turns a request for an ad into a creative or a load error and hands it to the caller's
 * completion. What can be decided locally (an empty id, a published test unit, no server address)
 * is answered through a delayed timer. Other units become an HTTP GET whose body is parsed on a
 * worker and comes back through the main-thread queue. Either route ends silently when the owner
 * is gone or the network was reconfigured. A shared counter follows each server request to the end
 * of its completion, so scripts can wait for the answers.
 */
#include "platform/ads_sdk/AdInventory.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>

#include "platform/ads_sdk/AdsHost.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/AdsSdkInternal.h"
#include "platform/ads_sdk/Consent.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/backend/Backend.h"
#include "platform/core/MainThreadQueue.h"

namespace bw {

namespace {

struct TestUnit {
    const char* id;
    AdFormat format;
};

// The network's published demonstration units.
constexpr std::array<TestUnit, 7> kTestUnits{{
    {"ca-app-pub-3940256099942544/6300978111", AdFormat::Banner},
    {"ca-app-pub-3940256099942544/9214589741", AdFormat::Banner},  // adaptive banner
    {"ca-app-pub-3940256099942544/1033173712", AdFormat::Interstitial},
    {"ca-app-pub-3940256099942544/5224354917", AdFormat::Rewarded},
    {"ca-app-pub-3940256099942544/5354046379", AdFormat::RewardedInterstitial},
    {"ca-app-pub-3940256099942544/9257395921", AdFormat::AppOpen},
    {"ca-app-pub-3940256099942544/2247696110", AdFormat::Banner},  // native, drawn as a banner
}};

// Atomic because the task given to the worker holds a share of the count, so the last release may
// happen off the main thread.
std::atomic<int> g_inFlight{0};

// Counts one request from send until its completion has run or been dropped, wherever the
// completion ends (the HTTP client drops it when the ad is gone or the backend shuts down).
struct InFlight {
    InFlight() { ++g_inFlight; }
    ~InFlight() { --g_inFlight; }
    // A copy would decrement on destruction without having incremented, so the count is shared
    // through a shared_ptr instead.
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

constexpr const char* kTestAdapter = "bw.ads.TestInventoryAdapter";
constexpr const char* kServerAdapter = "bw.ads.AdServerAdapter";

// Every call takes a fresh sequence number, so two responses for the same unit still have
// different ids.
ResponseInfo responseFrom(const std::string& adapter, const std::string& source,
                          const std::string& unitId) {
    return {"bw-" + std::to_string(ads_internal::nextSequence()), adapter, source, unitId};
}

// source: the ad server's address; empty for answers of the network itself.
LoadAdError loadError(int code, std::string message, const std::string& unitId,
                      const std::string& source) {
    LoadAdError e;
    e.code = code;
    e.message = std::move(message);
    e.responseInfo = source.empty() ? responseFrom(kTestAdapter, "test inventory", unitId)
                                    : responseFrom(kServerAdapter, source, unitId);
    return e;
}

// Builds the whole creative in memory, with fixed text, colour and estimated value for each
// format. Values are micro-units: 12500 for an interstitial is 0.0125 USD. Only the two rewarded
// formats set a reward here.
AdCreative testCreative(AdFormat format, const std::string& unitId) {
    AdCreative c;
    c.testAd = true;
    c.title = "Test Ad";
    c.response = responseFrom(kTestAdapter, "test inventory", unitId);
    AdValue v;
    v.precision = AdValue::Precision::Estimated;
    v.currencyCode = "USD";
    switch (format) {
        case AdFormat::Banner:
            c.body = "This is a test banner.";
            c.color = {0.16f, 0.45f, 0.78f, 1};
            v.valueMicros = 800;
            break;
        case AdFormat::Interstitial:
            c.body = "This is a test interstitial. Close it to go on.";
            c.color = {0.11f, 0.56f, 0.42f, 1};
            v.valueMicros = 12500;
            break;
        case AdFormat::Rewarded:
            c.body = "Watch this test video to its end to earn your reward.";
            c.color = {0.55f, 0.27f, 0.68f, 1};
            v.valueMicros = 21000;
            c.reward = {"coins", 10};
            break;
        case AdFormat::RewardedInterstitial:
            c.body = "A rewarded test interstitial: stay to its end for the reward.";
            c.color = {0.78f, 0.36f, 0.13f, 1};
            v.valueMicros = 18000;
            c.reward = {"coins", 10};
            break;
        case AdFormat::AppOpen:
            c.body = "Welcome to Busway. This is a test app-open ad.";
            c.color = {0.13f, 0.20f, 0.29f, 1};
            v.valueMicros = 6000;
            break;
    }
    c.paid = v;
    return c;
}

std::string percentEncode(const std::string& s) {
    std::string out;
    // Read as unsigned so that bytes above 127 stay positive: isalnum is undefined for negative
    // values, and %02X would print more than two digits for them.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            // Room for the percent sign, two hex digits and the terminator; a slash becomes %2F.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string secondsText(double s) {
    char buf[32];
    // %g drops trailing zeros, so 10.0 prints as 10 and 2.5 as 2.5.
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

// Sorts transport failures by the wording of the HTTP client's error text, so these matches must
// follow any change to that wording; a text that matches nothing is reported as an unreachable
// server.
LoadAdError serverFailure(const HttpResponse& r, const std::string& server,
                          const std::string& unitId) {
    const std::string& e = r.error;
    std::string what;
    int code = AdError::NetworkError;
    if (e.find("timed out") != std::string::npos || e.find("Timeout") != std::string::npos) {
        what = "the ad server " + server + " did not answer within " +
               secondsText(backend().http().options().timeoutSeconds) + " s";
    } else if (e.starts_with("response larger than")) {
        // The server was reached but its answer can't be used, hence an internal error and not a
        // network error.
        code = AdError::InternalError;
        what = "the ad server's answer is larger than " +
               describeByteSize(backend().http().options().maxResponseBytes);
    } else if (e == "network unreachable") {
        what = "the network is unreachable";
    } else if (!e.empty()) {
        what = "the ad server " + server + " is unreachable (" + e + ")";
    }
    return loadError(code, what + " (unit " + unitId + ")", unitId, server);
}

void askServer(AdFormat format, const std::string& unitId, const AdRequest& request,
               std::weak_ptr<void> owner, CreativeDone done) {
    // Copied, so that later messages name the address that was really asked even if the settings
    // change meanwhile.
    std::string server = adsSdkSettings().adServer;
    HttpRequest http;
    http.url = adServerRequestUrl(server, format, unitId, request);
    // Remembered at sending and compared in both callbacks, since a reconfiguration can happen
    // while the request or the parsing is under way.
    int gen = ads_internal::generation();
    // Each callback below captures this pointer although none reads it. The count falls only when
    // the last copy is destroyed, which covers the early returns too, and a load started from
    // inside done is counted before this one is released.
    auto counted = std::make_shared<InFlight>();
    backend().http().send(
        http, owner, [counted, gen, server, unitId, done, owner](const HttpResponse& r) {
            if (gen != ads_internal::generation()) return;
            if (!r.transportOk()) return done(std::nullopt, serverFailure(r, server, unitId));
            // Tested ahead of r.ok(), so an empty answer is reported as no fill and not handed to
            // the parser.
            if (r.status == 204) {
                return done(std::nullopt,
                            loadError(AdError::NoFill,
                                      "No fill: the ad server has no ad for unit " + unitId, unitId,
                                      server));
            }
            if (!r.ok()) {
                return done(std::nullopt,
                            loadError(AdError::InternalError,
                                      "the ad server " + server + " answered HTTP " +
                                          std::to_string(r.status) + " for unit " + unitId,
                                      unitId, server));
            }
            // A creative may be up to a megabyte of JSON: parsing it here would cost the frame a
            // hitch, so it is parsed on the worker and the answer comes back on the main thread.
            backend().http().runOnWorker(
                [counted, gen, server, unitId, done, owner, body = r.body] {
                    // Works on its own copy of the body, because r is only a reference and the
                    // worker may run after this completion has returned.
                    auto creative = parseCreative(body);
                    mainThreadQueue().post([counted, gen, server, unitId, done, owner,
                                            creative = std::move(creative)]() mutable {
                        // Checked again because the ad may have been destroyed, or the network
                        // reconfigured, during the parsing.
                        if (gen != ads_internal::generation() || !owner.lock()) return;
                        if (!creative) {
                            return done(std::nullopt,
                                        loadError(AdError::InternalError,
                                                  "the ad server's creative for unit " + unitId +
                                                      " does not parse: " + creative.error(),
                                                  unitId, server));
                        }
                        // Set here because the server address and unit id are known to this
                        // request and are not passed to the parser.
                        creative->response = responseFrom(kServerAdapter, server, unitId);
                        done(std::move(creative).value(), std::nullopt);
                    });
                });
        });
}

}  // namespace

// Zero means that the completions have finished as well, not merely that the HTTP answers arrived;
// the wait-ad-server command polls this once per frame.
int adServerRequestsInFlight() {
    return g_inFlight.load();
}

std::optional<AdFormat> publishedTestUnitFormat(std::string_view unitId) {
    for (const auto& u : kTestUnits) {
        // The whole id must match; a shared publisher prefix is not enough.
        if (unitId == u.id) return u.format;
    }
    return std::nullopt;
}

std::string adServerRequestUrl(const std::string& server, AdFormat format,
                               const std::string& unitId, const AdRequest& request) {
    std::string base = server;
    // Trailing slashes are removed so that a server given as host/ or host// still yields host/ad
    // and not host//ad.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::string url =
        base + "/ad?format=" + std::string(adFormatName(format)) + "&unit=" + percentEncode(unitId);
    // The prefixes keep extras and keywords apart from each other and from the fixed parameters:
    // an extra named unit is sent as x_unit. Both are ordered maps, so equal requests give equal
    // addresses.
    for (const auto& [k, v] : request.extras)
        url += "&x_" + percentEncode(k) + "=" + percentEncode(v);
    for (const auto& [k, v] : request.keywords)
        url += "&kw_" + percentEncode(k) + "=" + percentEncode(v);
    if (!ConsentInformation::personalisedAds()) url += "&npa=1";
    RequestConfiguration rc = MobileAds::getRequestConfiguration();
    // The tag has three states, and Unspecified sends nothing, which the server can tell apart
    // from an explicit 0.
    if (rc.tagForChildDirectedTreatment != TagForChildDirectedTreatment::Unspecified) {
        url += rc.tagForChildDirectedTreatment == TagForChildDirectedTreatment::True ? "&tfcd=1"
                                                                                     : "&tfcd=0";
    }
    if (rc.tagForUnderAgeOfConsent != TagForUnderAgeOfConsent::Unspecified) {
        url += rc.tagForUnderAgeOfConsent == TagForUnderAgeOfConsent::True ? "&tfua=1" : "&tfua=0";
    }
    // The first test asks whether a value was set at all, the second reads it; an explicit false
    // is sent as pfpid=0.
    if (rc.publisherFirstPartyIdEnabled)
        url += *rc.publisherFirstPartyIdEnabled ? "&pfpid=1" : "&pfpid=0";
    return url;
}

void requestCreative(AdFormat format, const std::string& unitId, const AdRequest& request,
                     std::weak_ptr<void> owner, CreativeDone done) {
    // Sends even an answer known at once through a timer, so done never runs inside
    // requestCreative and a caller sees one order of events for local and server answers.
    auto later = [owner, done](std::optional<AdCreative> c, std::optional<LoadAdError> e) {
        ads_internal::after(ads_internal::fillLatency(), [owner, done, c, e] {
            // The ad may be destroyed during the delay, and done must not run for it then.
            if (!owner.lock()) return;
            done(c, e);
        });
    };
    if (unitId.empty()) {
        return later(std::nullopt,
                     loadError(AdError::InvalidRequest, "Invalid request: the ad unit id is empty",
                               unitId, {}));
    }
    // Looked up before the server setting, so test units are answered locally even when an ad
    // server is set.
    if (auto testFormat = publishedTestUnitFormat(unitId)) {
        // A test unit fills only its own format: the rewarded test id requested as a banner is an
        // invalid request.
        if (*testFormat != format) {
            return later(
                std::nullopt,
                loadError(AdError::InvalidRequest,
                          "Invalid request: " + unitId + " is the published test unit for " +
                              std::string(adFormatName(*testFormat)) + " ads, not " +
                              std::string(adFormatName(format)) + " ads",
                          unitId, {}));
        }
        return later(testCreative(format, unitId), std::nullopt);
    }
    if (adsSdkSettings().adServer.empty()) {
        return later(std::nullopt, loadError(AdError::NoFill,
                                             "No fill: no ad server is set for live unit " +
                                                 unitId + " (ads.server)",
                                             unitId, {}));
    }
    // Moving is fine here because later holds its own copies of owner and done.
    askServer(format, unitId, request, std::move(owner), std::move(done));
}

}  // namespace bw
