/*
 * Reads the configured status text once, in the constructor, and answers each check with that
 * stored value through the main-thread queue. No real probing takes place, so the answer stays the
 * same for the checker's lifetime.
 */
#include "platform/backend/DependencyCheck.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Trim.h"

namespace bw {

namespace {

// The index is the status code, so the order must match the DependencyStatus enum; both lookups
// below rely on it.
constexpr std::array<std::string_view, 8> kNames = {
    "Available",           "UnavailableDisabled",   "UnavailableInvalid",
    "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdateRequired",
    "UnavailableUpdating", "UnavailableOther",
};

// Brings spellings to one form: "Unavailable_Update Required" becomes "unavailableupdaterequired".
std::string squeeze(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '-' || c == '_' || std::isspace(static_cast<unsigned char>(c))) continue;
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

}  // namespace

std::string_view dependencyStatusName(DependencyStatus status) {
    const int code = static_cast<int>(status);
    // An enum based on int can hold any int through a cast, so the range is checked before
    // indexing.
    if (code < 0 || code >= static_cast<int>(kNames.size())) return "Unknown";
    return kNames[static_cast<size_t>(code)];
}

std::optional<DependencyStatus> parseDependencyStatus(std::string_view text) {
    text = trim(text);
    // A leading digit or minus commits the text to being a number. "3" gives UnavailableMissing,
    // "3x" is refused because parsing stops before the end, and "-1" and "8" fail the range check.
    if (!text.empty() &&
        (std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '-')) {
        int code = -1;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        if (code < 0 || code >= static_cast<int>(kNames.size())) return std::nullopt;
        return static_cast<DependencyStatus>(code);
    }
    const std::string key = squeeze(text);
    if (key.empty()) return std::nullopt;
    for (size_t i = 0; i < kNames.size(); ++i) {
        const std::string name = squeeze(kNames[i]);
        // "missing" matches at index 3 as "unavailablemissing". Index 0 is left out of the prefix
        // rule because Available carries no such prefix.
        if (key == name || (i > 0 && "unavailable" + key == name)) {
            return static_cast<DependencyStatus>(i);
        }
    }
    return std::nullopt;
}

DependencyChecker::DependencyChecker(std::string_view configuredStatus, MainThreadQueue& queue)
    : queue_(queue) {
    if (auto parsed = parseDependencyStatus(configuredStatus)) {
        status_ = *parsed;
    } else {
        status_ = DependencyStatus::UnavailableOther;
        logError("backend: unknown dependency status '" + std::string(configuredStatus) +
                 "' in the backend settings; the check will answer UnavailableOther");
    }
}

void DependencyChecker::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
    if (!done) return;
    // The checker is the sole owner of alive_, so the weak pointer expires when the checker is
    // destroyed. The task carries its own copy of the status and never touches the checker.
    std::weak_ptr<int> alive = alive_;
    queue_.post([alive, status = status_, done = std::move(done)] {
        if (alive.expired()) return;
        done(status);
    });
}

}  // namespace bw
