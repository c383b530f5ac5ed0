/*
 * Picks the traffic density in force and turns it into a name or a multiplier. A static optional
 * holds the run's override, which beats the saved setting. The tables are indexed by the enum's
 * integer value, so their order must follow TrafficDensity.
 */
#include "content/traffic/TrafficDensity.h"

#include "platform/core/UserSettings.h"

namespace bw {

namespace {
std::optional<TrafficDensity>& override_() {
    static std::optional<TrafficDensity> d;
    return d;
}
constexpr const char* kNames[] = {"off", "light", "normal", "busy"};
}  // namespace

std::optional<TrafficDensity> trafficDensityNamed(std::string_view name) {
    for (int i = 0; i < 4; ++i)
        if (name == kNames[i]) return TrafficDensity(i);
    return std::nullopt;
}

const char* trafficDensityName(TrafficDensity d) {
    return kNames[int(d)];
}

float trafficDensityFactor(TrafficDensity d) {
    constexpr float factors[] = {0, 0.5f, 1, 1.7f};
    return factors[int(d)];
}

void setTrafficDensityOverride(std::optional<TrafficDensity> d) {
    override_() = d;
}

TrafficDensity currentTrafficDensity() {
    if (override_()) return *override_();
    // Text that matches no name exactly, such as "Busy", falls through to Normal.
    if (auto text = UserSettings::get("traffic.density"))
        if (auto d = trafficDensityNamed(*text)) return *d;
    return TrafficDensity::Normal;
}

}  // namespace bw
