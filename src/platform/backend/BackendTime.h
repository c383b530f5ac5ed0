#pragma once
// Wall-clock helpers shared by the backend services. Times are seconds since the Unix
// epoch as double so that analytics lines keep sub-second order and tests can substitute a
// clock of their own.
#include <functional>
#include <string>

namespace bw {

using BackendClock = std::function<double()>;  // seconds since the Unix epoch

double systemTimeSeconds();  // the real clock

// The given clock, or the real clock when it is empty.
BackendClock clockOrSystem(BackendClock clock);

// "2024-05-01T12:00:00Z" (UTC, whole seconds), for log lines a developer reads.
std::string formatUtcTime(double unixSeconds);

}  // namespace bw
