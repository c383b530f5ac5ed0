// The autopilot drives every leg of every level from its start to its final stop without
// reversing; a stop it cannot reach fails naming the level and the stop.
#include <gtest/gtest.h>

#include "LevelsFixture.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"
#include "support/CatalogueCount.h"

namespace bw::test {
namespace {

class LevelRoutes : public LevelsFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LevelRoutes, TheAutopilotReachesEveryStop) {
    const int n = GetParam();
    loadLevel(n);
    const std::string root = "Levels/Level" + std::to_string(n);
    BusVehicle* bus = BusVehicle::active();
    ASSERT_NE(bus, nullptr);
    bus->setEngineRunning(true);
    Autopilot* pilot = Autopilot::forVehicle(*bus);
    Object* route = find(root + "/Route");
    ASSERT_NE(route, nullptr);
    double driven = 0;
    for (size_t k = 0; k < route->childCount(); ++k) {
        Object* leg = route->child(k);
        pilot->drivePath(*leg);
        int frame = 0;
        for (; frame < 60 * 240 && !pilot->arrived(); ++frame)
            frames(1);
        driven += frame / 60.0;
        ASSERT_TRUE(pilot->arrived())
            << "level " << n << ": the stop at the end of " << leg->name()
            << " was not reached; the bus is " << pilot->distanceToGoal() << " m away";
        EXPECT_LE(pilot->distanceToGoal(), pilot->arriveRadius)
            << "level " << n << ", " << leg->name();
        frames(30);
    }
    // Two to five minutes of driving at the autopilot's sensible pace.
    EXPECT_GE(driven, 120) << "level " << n;
    EXPECT_LE(driven, 300) << "level " << n;
    RecordProperty("seconds", int(driven));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRoutes, ::testing::Range(1, shippedLevelCount() + 1));

}  // namespace
}  // namespace bw::test
