// Which density a level plays: --traffic over the setting, the setting over the default.
#include <gtest/gtest.h>

#include "content/traffic/TrafficDensity.h"
#include "platform/core/UserSettings.h"

namespace bw::test {
namespace {

TEST(TrafficDensity, TheCommandLineOverTheSettingOverNormal) {
    struct Case {
        const char* setting;  // nullptr: none in the file
        const char* flag;     // nullptr: no --traffic
        TrafficDensity plays;
    } cases[] = {
        {nullptr, nullptr, TrafficDensity::Normal},     {"busy", nullptr, TrafficDensity::Busy},
        {"light", "off", TrafficDensity::Off},          {nullptr, "busy", TrafficDensity::Busy},
        {"rush hour", nullptr, TrafficDensity::Normal},  // not one of them: the default
    };
    for (const auto& c : cases) {
        UserSettings::reset();
        if (c.setting) (void)UserSettings::setText("traffic.density", c.setting);
        setTrafficDensityOverride(c.flag ? trafficDensityNamed(c.flag) : std::nullopt);
        EXPECT_EQ(currentTrafficDensity(), c.plays)
            << (c.setting ? c.setting : "-") << " / " << (c.flag ? c.flag : "-");
    }
    setTrafficDensityOverride(std::nullopt);
    UserSettings::reset();
    EXPECT_EQ(trafficDensityFactor(TrafficDensity::Off), 0);
    EXPECT_LT(trafficDensityFactor(TrafficDensity::Light), 1);
    EXPECT_GT(trafficDensityFactor(TrafficDensity::Busy), 1);
}

}  // namespace
}  // namespace bw::test
