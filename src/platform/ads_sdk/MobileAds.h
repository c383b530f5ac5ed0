#pragma once
// The network as a whole: initialisation with a per-adapter status, the global request
// configuration, and two switches kept for parity with the phone SDKs.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

enum class TagForChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };
enum class TagForUnderAgeOfConsent { Unspecified = -1, False = 0, True = 1 };
enum class MaxAdContentRating { Unspecified, G, PG, T, MA };

// Settings sent with every later request. Fields left unset are not sent.
struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment =
        TagForChildDirectedTreatment::Unspecified;
    TagForUnderAgeOfConsent tagForUnderAgeOfConsent = TagForUnderAgeOfConsent::Unspecified;
    std::optional<bool> publisherFirstPartyIdEnabled;
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
    std::vector<std::string> testDeviceIds;
    bool operator==(const RequestConfiguration&) const = default;
};

struct AdapterStatus {
    enum class State { NotReady, Ready };
    State initializationState = State::NotReady;
    std::string description;
    int latencyMillis = 0;
};
std::string_view adapterStateName(AdapterStatus::State state);  // "Ready" or "NotReady"

// Adapter class name -> its state.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapterStatusMap;
};

namespace MobileAds {

// Starts the network. done runs once, later, on the main thread, with the status of every
// adapter; with a null status when initialisation failed (a tester forces that with
// init_status = "null"), after which the network stays uninitialised and may be asked again.
void initialize(std::function<void(const InitializationStatus* status)> done);
bool isInitialized();

void setRequestConfiguration(const RequestConfiguration& configuration);
RequestConfiguration getRequestConfiguration();

// Pausing the app while a full-screen ad shows exists only on iOS: kept, with no effect here.
void setAppPauseOnBackground(bool pause);
bool appPauseOnBackground();
// Every event of this network is raised on the main thread; the switch is kept so that code
// written for phones reads the same.
void setRaiseAdEventsOnMainThread(bool onMainThread);
bool raiseAdEventsOnMainThread();

}  // namespace MobileAds

}  // namespace bw
