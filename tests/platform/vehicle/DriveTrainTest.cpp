#include <gtest/gtest.h>

#include "platform/vehicle/DriveTrain.h"
#include "platform/vehicle/PathFollower.h"

namespace bw {
namespace {

TEST(EngineTorque, FollowsTheCurveAndCutsAtTheLimiter) {
    DriveTrainTuning tuning;
    tuning.torqueCurve = {{1000, 1000}, {2000, 2000}};
    tuning.maxRpm = 2500;
    EXPECT_FLOAT_EQ(engineTorque(tuning, 500), 1000);
    EXPECT_FLOAT_EQ(engineTorque(tuning, 1500), 1500);
    EXPECT_FLOAT_EQ(engineTorque(tuning, 2400), 2000);
    EXPECT_FLOAT_EQ(engineTorque(tuning, 2600), 0);
}

TEST(DriveTrain, ChangesUpOneGearAtATimeAsTheBusGathersSpeed) {
    DriveTrainTuning tuning;
    DriveTrain dt;
    std::vector<int> gears;
    for (float v = 0; v < 25; v += 0.05f) {
        dt.step(tuning, 1, 1, v, 0.5f, 1.0f / 60);
        if (gears.empty() || gears.back() != dt.gear()) gears.push_back(dt.gear());
    }
    EXPECT_EQ(gears, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(DriveTrain, NoDriveWhileShiftingOrInNeutral) {
    DriveTrainTuning tuning;
    DriveTrain dt;
    EXPECT_EQ(dt.step(tuning, 1, 1, 0, 0.5f, 0.01f), 0.0f);  // engaging first takes shiftTime
    float f = 0;
    for (int i = 0; i < 60; ++i)
        f = dt.step(tuning, 1, 1, 0, 0.5f, 0.01f);
    EXPECT_GT(f, 10000.0f);
    EXPECT_EQ(dt.step(tuning, 0, 1, 0, 0.5f, 0.01f), 0.0f);
    EXPECT_EQ(dt.gear(), 0);
}

TEST(DriveTrain, ReversePushesBackwards) {
    DriveTrainTuning tuning;
    DriveTrain dt;
    float f = 0;
    for (int i = 0; i < 60; ++i)
        f = dt.step(tuning, -1, 1, 0, 0.5f, 0.01f);
    EXPECT_EQ(dt.gear(), -1);
    EXPECT_LT(f, -10000.0f);
}

TEST(PathFollower, TracksProgressAndLooksAheadPastTheEnd) {
    PathFollower p;
    p.setPath({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    EXPECT_FLOAT_EQ(p.length(), 20);
    p.advance({0.5f, 0, 4});
    EXPECT_FLOAT_EQ(p.progress(), 4);
    EXPECT_FLOAT_EQ(p.remaining(), 16);
    Vec3 ahead = p.pointAhead(8);
    EXPECT_NEAR(ahead.x, 2, 1e-5f);
    EXPECT_NEAR(ahead.z, 10, 1e-5f);
    Vec3 beyond = p.pointAhead(20);
    EXPECT_NEAR(beyond.x, 14, 1e-5f);
    p.advance({0, 0, 1});  // never back
    EXPECT_FLOAT_EQ(p.progress(), 4);
}

TEST(PathFollower, DoesNotJumpToALaterLegThatPassesNearby) {
    PathFollower p;
    // Out 100 m, round, and back past the start.
    p.setPath({{0, 0, 0}, {0, 0, 100}, {4, 0, 100}, {4, 0, 0}});
    p.advance({2.1f, 0, 10});  // nearer the return leg, but that is far along the path
    EXPECT_NEAR(p.progress(), 10, 1e-4f);
}

TEST(PathFollower, CornersLimitTheSpeedAheadOfThem) {
    PathFollower p;
    std::vector<Vec3> pts{{0, 0, 0}};
    for (int a = 180; a >= 0; a -= 15) {
        float r = glm::radians(float(a));
        pts.push_back({25 + 25 * std::cos(r), 0, 100 + 25 * std::sin(r)});
    }
    p.setPath(pts);
    float far = p.cornerSpeed(1.6f, 1.2f, 60);  // the bend is 100 m away: out of sight
    EXPECT_TRUE(std::isinf(far));
    p.advance({0, 0, 90});
    // The first vertex of the bend still lies on the straight's line; the next is on the arc,
    // one 15-degree chord further on.
    float chord = 2 * 25 * std::sin(glm::radians(7.5f));
    EXPECT_NEAR(p.cornerSpeed(1.6f, 1.2f, 60), std::sqrt(1.6f * 25 + 2 * 1.2f * (10 + chord)),
                0.05f);
    p.advance({1, 0, 105});
    EXPECT_NEAR(p.cornerSpeed(1.6f, 1.2f, 60), std::sqrt(1.6f * 25), 0.3f);
}

}  // namespace
}  // namespace bw
