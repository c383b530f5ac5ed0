// The test-drive lap, driven headless by the autopilot at the fixed step, ends where it has
// always ended: a change in the physics, the vehicle or the frame shows here as a failure,
// not as a silent drift. When a change is meant to move the bus, take the new figures from
// the failure message and say why in the commit.
#include <cstdio>

#include "DriveFixture.h"

namespace bw::test {
namespace {

struct LapEnd {
    long frames = 0;  // from the start of the drive to the autopilot's arrival
    Vec3 position{0, 0, 0};
    Quat rotation = identityQuat();
};

LapEnd driveTheLap() {
    DriveWorld w;
    EXPECT_TRUE(w.load("test-drive"));
    w.seconds(1.5);  // settled on the springs
    BusVehicle* bus = BusVehicle::active();
    Autopilot* pilot = Autopilot::forVehicle(*bus);
    pilot->drivePath(*w.find("LoopPath"));
    LapEnd end;
    while (!pilot->arrived() && end.frames < 150 * 60) {
        w.frames(1);
        ++end.frames;
    }
    EXPECT_TRUE(pilot->arrived());
    end.position = bus->transform().position();
    end.rotation = bus->transform().rotation();
    return end;
}

std::string describe(const LapEnd& e) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "frames %ld, position {%.5f, %.5f, %.5f}, rotation {%.6f, %.6f, %.6f, %.6f}",
                  e.frames, e.position.x, e.position.y, e.position.z, e.rotation.w, e.rotation.x,
                  e.rotation.y, e.rotation.z);
    return text;
}

TEST(LapDeterminism, TheTestDriveLapEndsAtItsKnownPose) {
    // The autopilot sets off at 1 m/s² and steers about a point toward the rear axle.
    const LapEnd known{3819,
                       {-0.03072f, -0.11451f, -30.11411f},
                       Quat(0.999990f, -0.001651f, 0.004062f, 0.000031f)};
    LapEnd end = driveTheLap();
    SCOPED_TRACE("this run: " + describe(end));
    EXPECT_EQ(end.frames, known.frames);
    EXPECT_LT(glm::length(end.position - known.position), 1e-3f);  // a millimetre
    EXPECT_GT(std::abs(glm::dot(end.rotation, known.rotation)), 1.0f - 1e-6f);
}

}  // namespace
}  // namespace bw::test
