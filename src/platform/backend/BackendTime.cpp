#include "platform/backend/BackendTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace bw {

double systemTimeSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

BackendClock clockOrSystem(BackendClock clock) {
    if (clock) return clock;
    return &systemTimeSeconds;
}

std::string formatUtcTime(double unixSeconds) {
    // Beyond year 9999 (or not a number) there is no date to show, and no time_t to make.
    constexpr double kLastShown = 253402300799.0;  // 9999-12-31T23:59:59Z
    if (!(unixSeconds >= -kLastShown && unixSeconds <= kLastShown)) {
        return std::to_string(unixSeconds);
    }
    const auto whole = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm parts{};
    if (!gmtime_r(&whole, &parts)) return std::to_string(unixSeconds);
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0) {
        return std::to_string(unixSeconds);
    }
    return text;
}

}  // namespace bw
