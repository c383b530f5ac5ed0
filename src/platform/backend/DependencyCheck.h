#pragma once
// The backend SDK's start-up check: are the services it needs present and usable?
// On the desktop nothing can be missing, so the answer is the one configured in the backend
// settings ("available" unless a tester picks a failure to try the game's failure path).
//
// Contract:
// - checkAndFixDependencies() answers on the main thread through the MainThreadQueue, at the
//   earliest at the next drain, never inside the call; exactly once per call.
// - When the checker is destroyed first, its pending answers are dropped.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/MainThreadQueue.h"

namespace bw {

// The SDK's status codes; only Available counts as success.
enum class DependencyStatus : int {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};

// The status as the SDK spells it: "Available", "UnavailableMissing", ...; "Unknown" for a
// code outside 0..7.
std::string_view dependencyStatusName(DependencyStatus status);

// Reads a configured status: the code ("3"), the SDK's name ("UnavailableMissing"), or the
// same words in any case with dashes, underscores or spaces ("unavailable-missing"), with or
// without the "unavailable" prefix ("missing"). nullopt for anything else.
std::optional<DependencyStatus> parseDependencyStatus(std::string_view text);

class DependencyChecker {
  public:
    // An unreadable configured status is reported as an error line and answers
    // UnavailableOther, so a typo in the settings cannot pass for success.
    explicit DependencyChecker(std::string_view configuredStatus = "available",
                               MainThreadQueue& queue = mainThreadQueue());

    void checkAndFixDependencies(std::function<void(DependencyStatus)> done);
    DependencyStatus configuredStatus() const { return status_; }

  private:
    DependencyStatus status_ = DependencyStatus::Available;
    MainThreadQueue& queue_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace bw
