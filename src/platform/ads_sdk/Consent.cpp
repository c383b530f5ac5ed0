/*
 * Holds the player's consent answer in one shared state and mirrors it in a small JSON file. The
 * queries and update() first go through remember(), which takes in the override and the file once.
 * update() turns a status still Unknown into Required, and only Required makes the form open. Both
 * form buttons end in answer(), which stores and saves the choice, removes the form and calls back
 * those waiting. update() therefore has to finish before the form is asked for, as gatherConsent()
 * arranges.
 */
#include "platform/ads_sdk/Consent.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads_sdk/AdsHost.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/AdsSdkInternal.h"
#include "platform/ads_sdk/ConsentFormView.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/PrivateFile.h"
#include "platform/core/World.h"
#include "platform/store/MoveAside.h"

namespace bw {

namespace {

using Done = std::function<void(std::optional<FormError>)>;

// Inclusive limit: a text of 4096 bytes is still parsed, one of 4097 is refused.
constexpr size_t kMaxConsentFileBytes = 4096;

struct ConsentState {
    bool remembered = false;  // the file was read this generation
    ConsentStatus status = ConsentStatus::Unknown;
    bool personalised = false;
    bool updated = false;  // update() ran this launch
    ObjectRef form;
    std::vector<Done> waiting;  // callers of loadAndShow while the form is up
};

ConsentState& state() {
    static ConsentState s;
    return s;
}

// Empty when no data directory is set; the callers then skip the disk and the answer lives in
// memory only.
std::string consentFile() {
    const std::string& dir = adsSdkSettings().dataDir;
    return dir.empty() ? std::string() : (std::filesystem::path(dir) / "ads_consent.json").string();
}

std::string mode() {
    return adsOverride("consent").value_or("ask");
}

// An answer is a few dozen bytes: one byte past the limit is enough to refuse a file,
// however large it is.
std::string readConsentFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text(kMaxConsentFileBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // Cut to what was really read. Left at its full 4097 bytes, even a short answer would be
    // refused as too large.
    text.resize(size_t(in.gcount()));
    return text;
}

// The remembered answer, read once per configureAdsSdk.
void remember() {
    ConsentState& s = state();
    if (s.remembered) return;
    // Set before anything is read, so every outcome counts, a missing or damaged file included,
    // and later queries do not repeat the work or the warnings.
    s.remembered = true;
    std::string m = mode();
    if (m != "ask" && m != "not-required" && m != "error" && m != "reset") {
        logWarning("settings: ads.consent: expected ask, not-required, error or reset, found \"" +
                   m + "\" (asking as usual)");
    }
    // personalised stays false here; personalisedAds() tests for NotRequired itself.
    if (m == "not-required") {
        s.status = ConsentStatus::NotRequired;
        return;
    }
    // The file is left unread and the status Unknown. With "reset", update() then makes it
    // Required and the form opens; with "error", update() reports its error first and the status
    // stays Unknown, so canRequestAds() is false.
    if (m == "error" || m == "reset") return;
    std::string path = consentFile();
    if (path.empty() || !std::filesystem::exists(path)) return;
    auto answer = readConsentAnswer(readConsentFile(path));
    if (!answer) {
        const std::string& why = answer.error();
        // Set aside, not deleted, as a damaged store is: the answer is asked again, and the
        // file stays for whoever wants to see what happened to it.
        auto aside = moveAsideDamaged(path);
        logError("ads consent: " + path + " is damaged (" + why + "); " +
                 (aside ? "moved it to " + *aside : "could not move it aside: " + aside.error()) +
                 "; the player is asked again");
        return;
    }
    s.status = ConsentStatus::Obtained;
    s.personalised = *answer;
}

// The state already holds the answer when this runs, so a failed write matters only to the next
// launch. Without a data directory nothing is written or logged.
void save(bool personalised) {
    std::string path = consentFile();
    if (path.empty()) return;
    const std::string text =
        nlohmann::json{{"status", "obtained"}, {"personalised", personalised}}.dump() + "\n";
    auto saved = replacePrivateFile(path, text);
    if (saved) return;
    // An answer left from before would be read at the next launch in place of this one; with
    // none there the player is asked again, which is the most a failing disk allows.
    std::error_code ec;
    // The error_code forms report failure by returning false instead of throwing. stale and
    // removed then choose the wording: both true means the old answer is gone, stale alone means
    // it is still there, neither means none was found.
    const bool stale = std::filesystem::exists(path, ec);
    const bool removed = stale && std::filesystem::remove(path, ec);
    logError("ads consent: could not save the player's answer (" +
             std::string(personalised ? "consent" : "do not consent") + ") to " + path + ": " +
             saved.error() + "; it holds for this run only" +
             (removed ? " and the earlier answer was removed, so the next launch asks again"
              : stale ? "; the earlier answer in the file could not be removed either"
                      : ", and the next launch asks again"));
}

// State and file are settled before any caller hears of it, so a callback that asks
// canRequestAds() gets the new answer.
void answer(bool personalised) {
    ConsentState& s = state();
    s.status = ConsentStatus::Obtained;
    s.personalised = personalised;
    save(personalised);
    if (Object* f = s.form.get()) f->world().destroy(f);
    s.form.reset();
    // The list is taken out first and the callbacks run from timers, after the button's handler
    // has returned. Empty callbacks are never put in the list, so each can be called untested.
    auto waiting = std::move(s.waiting);
    s.waiting.clear();
    for (auto& done : waiting)
        ads_internal::after(0, [done] { done(std::nullopt); });
}

}  // namespace

// Checks go from size to JSON to shape, and the first failure gives the message. Extra keys are
// ignored.
Result<bool> readConsentAnswer(const std::string& text) {
    if (text.size() > kMaxConsentFileBytes) return Error{"larger than 4 KiB"};
    auto parsed = parseJsonText(text);
    if (!parsed) return parsed.failure();
    const nlohmann::json& j = *parsed;
    // Nesting is bounded by now, so a value can be shown; a long one is cut.
    auto found = [](const nlohmann::json& v) {
        // With the replace handler, invalid UTF-8 in the file gives substitute characters; the
        // default handler would throw while the error text is being built.
        std::string shown = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // At most 40 characters are shown: a 41-character value becomes its first 37 plus three
        // dots.
        return shown.size() > 40 ? shown.substr(0, 37) + "..." : shown;
    };
    const std::string shape =
        "expected {\"status\": \"obtained\", \"personalised\": true or false}";
    if (!j.is_object()) return Error{shape + ", found " + found(j)};
    auto status = j.find("status");
    if (status == j.end()) return Error{shape + ": \"status\" is missing"};
    if (*status != "obtained")
        return Error{"\"status\": expected \"obtained\", found " + found(*status)};
    auto choice = j.find("personalised");
    if (choice == j.end()) return Error{shape + ": \"personalised\" is missing"};
    // Tested before get<bool>(), which throws on another type. A 1 or a "true" in quotes is
    // refused, not converted.
    if (!choice->is_boolean())
        return Error{"\"personalised\": expected true or false, found " + found(*choice)};
    return choice->get<bool>();
}

namespace ConsentInformation {

ConsentStatus consentStatus() {
    remember();
    return state().status;
}

bool canRequestAds() {
    ConsentStatus s = consentStatus();
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

// Declining still gives Obtained: after answer(false), canRequestAds() is true and this is false.
bool personalisedAds() {
    remember();
    return state().status == ConsentStatus::NotRequired || state().personalised;
}

// The remembered answer is loaded at once, but the outcome comes from a timer 0.1 s later, so done
// does not run inside the caller's own call.
void update(const ConsentRequestParameters& /*parameters*/, Done done) {
    remember();
    ads_internal::after(0.1, [done = std::move(done)] {
        ConsentState& s = state();
        s.updated = true;
        if (mode() == "error") {
            if (done) {
                done(FormError{2,
                               "the consent service could not be reached (ads.consent = "
                               "\"error\")"});
            }
            return;
        }
        // Only Unknown moves on. A remembered Obtained or a NotRequired stays, so that player sees
        // no form.
        if (s.status == ConsentStatus::Unknown) s.status = ConsentStatus::Required;
        if (done) done(std::nullopt);
    });
}

void reset() {
    ConsentState& s = state();
    s.status = ConsentStatus::Unknown;
    s.personalised = false;
    // Marks the file as already read, so that remember() cannot bring back an answer whose removal
    // failed, nor apply the override's status again.
    s.remembered = true;
    std::string path = consentFile();
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(path, ec);
}

}  // namespace ConsentInformation

namespace ConsentForm {

// Any status but Required, even Unknown before update() has run, reports success without a form.
void loadAndShowConsentFormIfRequired(Done done) {
    ConsentState& s = state();
    if (s.status != ConsentStatus::Required) {
        ads_internal::after(0, [done = std::move(done)] {
            if (done) done(std::nullopt);
        });
        return;
    }
    // Queued before the check for an open form, so a second caller joins the form on screen and
    // gets its callback from the same answer.
    if (done) s.waiting.push_back(std::move(done));
    if (s.form.get()) return;
    s.form = ObjectRef(ads_internal::buildConsentForm([] { answer(true); }, [] { answer(false); }));
}

bool isShowing() {
    return state().form.get() != nullptr;
}

}  // namespace ConsentForm

// An error from update() ends the flow with its text and no form is tried. An empty done is
// allowed, and the form is still shown then.
void gatherConsent(std::function<void(Status)> done) {
    ConsentInformation::update({}, [done](std::optional<FormError> error) {
        if (error) {
            if (done) done(Error{error->message});
            return;
        }
        ConsentForm::loadAndShowConsentFormIfRequired([done](std::optional<FormError> formError) {
            if (!done) return;
            done(formError ? Status(Error{formError->message}) : Status());
        });
    });
}

namespace ads_internal {
// Callers still waiting on the form are dropped without a callback. remembered returns to false,
// so the next query reads the override and the file afresh.
void resetConsent() {
    ConsentState& s = state();
    if (Object* f = s.form.get()) f->world().destroy(f);
    s = ConsentState{};
}
}  // namespace ads_internal

}  // namespace bw
