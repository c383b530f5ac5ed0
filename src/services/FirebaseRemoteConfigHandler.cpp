/*
 * Loads remote configuration values and answers reads of single keys. CheckInitilization hands the
 * defaults over once, which leads to a fetch, FetchComplete, activation and then
 * RemoteConfigUpdated; enabled components answer that by running LoadManual_RemoteData. The
 * AddOrUpdateKey forms never wait: a known key gives its stored value, an unknown one gives the
 * caller's value while its default is registered and a fetch starts. The launch fetch runs through
 * static functions, which reach the component by Instance.
 */
#include "services/FirebaseRemoteConfigHandler.h"

#include <cctype>
#include <charconv>
#include <ctime>

#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/Trim.h"
#include "platform/core/World.h"
#include "services/SharedAdFlags.h"

namespace bw {

namespace {

RemoteConfig& remoteConfig() {
    return backend().remoteConfig();
}

// Drops fractions of a second and formats in UTC, so 0 gives "1970-01-01 00:00:00 UTC". That is 23
// characters, well within the buffer.
std::string dateTime(double unixSeconds) {
    std::time_t t = std::time_t(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

// A 32-bit whole number: decimal digits with an optional sign, white space around allowed.
bool parseInt32(const std::string& text, int32_t& out) {
    std::string_view s = trim(text);
    // std::from_chars accepts a leading minus but not a plus, so the plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Both tests matter: the error code catches values out of range, such as 2147483648, and the
    // end pointer catches trailing text, as in "12abc".
    return ec == std::errc() && p == s.data() + s.size();
}

// Accepts only the two words, in any letter case and with white space around them: " TRUE " is
// read as true, while "1" and "yes" are refused and leave out unchanged.
bool parseBool(const std::string& text, bool& out) {
    std::string s(trim(text));
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (s == "true" || s == "false") {
        out = s == "true";
        return true;
    }
    return false;
}

// The record has no text form of its own, so the messages show what its type is called.
constexpr const char* kRecordText = "FirebaseRemoteConfigHandler+remoteData";

}  // namespace

void FirebaseRemoteConfigHandler::remoteData::reflect(RecordBuilder<remoteData>& r) {
    r.field("key", &remoteData::key)
        .field("value", &remoteData::value)
        .field("defaultvalue", &remoteData::defaultvalue)
        .field("valueType", &remoteData::valueType);
}

void FirebaseRemoteConfigHandler::PrintStatus(const std::string& _string, bool /*errorLog*/) {
    if (SharedAdFlags::debugModeOn()) logInfo(_string);
}

// A component that wakes later returns before keepAlive, so this asks only for the first one's
// object to be kept, and only when that object has no parent.
void FirebaseRemoteConfigHandler::awake() {
    if (Instance) return;
    Instance = self<FirebaseRemoteConfigHandler>();
    if (!gameObject()->parent()) gameObject()->world().keepAlive(gameObject());
}

void FirebaseRemoteConfigHandler::onEnable() {
    // The listener holds a bare this, so the id must be kept for onDisable to remove it before the
    // component goes away.
    subscription_ = RemoteConfigUpdated.subscribe([this] { LoadManual_RemoteData(); });
}

void FirebaseRemoteConfigHandler::onDisable() {
    RemoteConfigUpdated.unsubscribe(subscription_);
    // Ids are handed out from 1, which leaves 0 to mean not subscribed.
    subscription_ = 0;
}

// Does nothing until dictUpdated is set, so a call made too early has to be repeated once dict is
// filled.
void FirebaseRemoteConfigHandler::CheckInitilization() {
    if (SharedAdFlags::dictUpdated) InitializeFirebase_RemoteConfig(dict);
}

void FirebaseRemoteConfigHandler::InitializeFirebase_RemoteConfig(
    const std::map<std::string, DefaultValue>& dictionary) {
    if (initialized) return;
    // Launch defaults count as asked for, which keeps warnUnaskedKeys from reporting them.
    for (const auto& [key, value] : dictionary)
        askedKeys_.insert(key);
    // Whatever the outcome of setting the defaults, the fetch follows.
    remoteConfig().setDefaults(dictionary, [](const TaskResult&) { FetchDataAsync(); });
    // Means that the defaults were handed over, not that server values have arrived. Later calls
    // return at the top, even with a different dictionary.
    initialized = true;
}

void FirebaseRemoteConfigHandler::FetchDataAsync() {
    PrintStatus("Fetching data...");
    remoteConfig().fetch(0, [](const TaskResult& task) { FetchComplete(task); });
}

void FirebaseRemoteConfigHandler::FetchComplete(const TaskResult& task) {
    if (task.status == TaskStatus::Cancelled) {
        PrintStatus("Fetch canceled.");
    } else if (task.status == TaskStatus::Faulted) {
        PrintStatus("Fetch encountered an error.");
    } else {
        PrintStatus("Fetch completed successfully!");
    }
    // The task's status above only picks a message; what happens next depends on the last fetch
    // status recorded by the backend.
    FetchInfo info = remoteConfig().fetchInfo();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success:
            // Fetched values take effect only on activation, so the listeners must be told from
            // inside this callback to read the new ones. Its result is ignored, and they are told
            // either way.
            remoteConfig().activate([](bool) {
                PrintStatus("Remote data loaded and ready (last fetch time " +
                            dateTime(remoteConfig().fetchInfo().lastFetchTime) + ").");
                if (RemoteConfigUpdated.hasListeners()) RemoteConfigUpdated.raise();
                // The listeners have asked for their keys by now.
                if (Instance) Instance->warnUnaskedKeys();
            });
            break;
        case LastFetchStatus::Failure:
            // Listeners hear of a failure whatever its reason; the reason only decides which
            // status line follows, if any.
            if (RemoteConfigureFailed.hasListeners()) RemoteConfigureFailed.raise();
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled) {
                PrintStatus("*****Fetch throttled until ****" + dateTime(info.throttledEndTime));
            } else if (info.lastFetchFailureReason == FetchFailureReason::Error) {
                PrintStatus("****************Fetch failed for unknown reason*********");
            }
            break;
        case LastFetchStatus::Pending:
            PrintStatus("Latest Fetch call still pending");
            break;
    }
}

// Activates only after a completed fetch. It doesn't raise RemoteConfigUpdated, so
// LoadManual_RemoteData, which gets here while handling that notification, isn't started again by
// its own fetches. The callbacks copy the key because they may run after the caller's string is
// gone.
void FirebaseRemoteConfigHandler::registerAndFetch(const std::string& key,
                                                   const DefaultValue& defaultValue) {
    remoteConfig().setDefaults({{key, defaultValue}});
    remoteConfig().fetch(0, [key](const TaskResult& task) {
        if (task.status != TaskStatus::Completed) return;
        remoteConfig().activate([key](bool) { PrintStatus("Key added to Remote Config: " + key); });
    });
}

// For an unknown key the result is value, not defaultValue: with "a" and "b", this call returns
// "a" while "b" is registered as the default. Once the store lists the key, calls return the
// stored text and ignore both arguments.
std::string FirebaseRemoteConfigHandler::AddOrUpdateKey(const std::string& key,
                                                        const std::string& value,
                                                        const DefaultValue& defaultValue) {
    askedKeys_.insert(key);
    if (remoteConfig().keys().contains(key)) {
        std::string text = remoteConfig().getValue(key).asString();
        PrintStatus("Already have this key: " + key);
        return text;
    }
    registerAndFetch(key, defaultValue);
    return value;
}

// Follows the same rule as the text form: an unknown key with value 5 and default 3 returns 5 and
// registers 3.
double FirebaseRemoteConfigHandler::AddOrUpdateKey_Number(const std::string& key, double value,
                                                          double defaultValue) {
    askedKeys_.insert(key);
    if (remoteConfig().keys().contains(key)) return remoteConfig().getValue(key).asDouble();
    registerAndFetch(key, DefaultValue(defaultValue));
    return value;
}

bool FirebaseRemoteConfigHandler::AddOrUpdateKey_Bool(const std::string& key, bool value,
                                                      bool defaultValue) {
    askedKeys_.insert(key);
    if (remoteConfig().keys().contains(key)) return remoteConfig().getValue(key).asBool();
    registerAndFetch(key, DefaultValue(defaultValue));
    return value;
}

// A fetched key that no part of the game reads is most likely misspelt in the configuration:
// say so once per key, with the other status lines.
void FirebaseRemoteConfigHandler::warnUnaskedKeys() {
    // Returning before warnedKeys_ is touched leaves the keys unmarked, so they can still be
    // reported if debug mode is on at a later fetch.
    if (!SharedAdFlags::debugModeOn()) return;
    for (const auto& key : remoteConfig().keys()) {
        // The insert both tests and marks: its second is false for a key already reported. Asked
        // keys stop at the first test and are never marked.
        if (askedKeys_.contains(key) || !warnedKeys_.insert(key).second) continue;
        logWarning("Remote Config has a key that nothing asked for: " + key);
    }
}

// The values returned by the AddOrUpdateKey calls are dropped here; the calls serve to mark each
// key as asked for and to register defaults for unknown ones.
void FirebaseRemoteConfigHandler::LoadManual_RemoteData() {
    auto records = RemoteData;  // the records are only read
    for (const auto& r : records) {
        switch (r.valueType) {
            case Type::String:
                AddOrUpdateKey(r.key, r.value, DefaultValue(r.defaultvalue));
                break;
            case Type::Number: {
                int32_t v = 0, d = 0;
                // The default isn't parsed when the value fails, so a record gives one message at
                // most. Only whole numbers pass: "1.5" in either text means the key is neither
                // registered nor marked as asked for.
                if (!parseInt32(r.value, v) || !parseInt32(r.defaultvalue, d)) {
                    PrintStatus(std::string("Value is not a valid number at ") + kRecordText);
                } else {
                    AddOrUpdateKey_Number(r.key, double(v), double(d));
                }
                break;
            }
            case Type::Bool: {
                // Unlike a number, each of the two texts is read and reported on its own.
                bool v = false, d = false;
                bool valueRead = parseBool(r.value, v);
                if (!valueRead)
                    PrintStatus(std::string("Value is not a valid Boolean at ") + kRecordText);
                bool defaultRead = parseBool(r.defaultvalue, d);
                if (!defaultRead)
                    PrintStatus(std::string("Value is not a valid Boolean at ") + kRecordText);
                // Both texts must be readable: "yes" with "false" gives one message and registers
                // nothing.
                if (valueRead && defaultRead) AddOrUpdateKey_Bool(r.key, v, d);
                break;
            }
            // The enum can hold an int outside its three names, such as 3; that record is reported
            // and the loop goes on.
            default:
                logError("Unknown value type.");
                break;
        }
        // Written for each record whatever the switch did with it, and not tied to debug mode as
        // PrintStatus is.
        logInfo("Processed value: " + r.value);
    }
}

void FirebaseRemoteConfigHandler::reflect(ClassBuilder<FirebaseRemoteConfigHandler>& c) {
    // dict isn't reflected, so it has to be filled by code before CheckInitilization can pass it
    // on.
    c.field("RemoteData", &FirebaseRemoteConfigHandler::RemoteData)
        .op("CheckInitilization", &FirebaseRemoteConfigHandler::CheckInitilization)
        .op("LoadManual_RemoteData", &FirebaseRemoteConfigHandler::LoadManual_RemoteData);
}

}  // namespace bw
