#include "DriveFixture.h"
#include "platform/vehicle/CabGauges.h"

namespace bw::test {
namespace {

class CabTest : public FlatFixture {
  protected:
    static float turnedZ(Object* o) {
        Quat q = o->transform().localRotation();
        return glm::degrees(2 * std::atan2(q.z, q.w));
    }
    CabGauges& gauges(BusVehicle& bus) {
        Object* cab = bus.gameObject()->find("Interior/Cab");
        EXPECT_NE(cab, nullptr);
        return *cab->getComponent<CabGauges>();
    }
};

// The speedometer, the rev counter and the wheel stand where the bus's speed, engine and
// front wheels put them, through a drive that speeds up, steers and slows down.
TEST_F(CabTest, NeedlesAndWheelFollowTheBus) {
    BusVehicle& bus = spawn("bus_0");
    CabGauges& g = gauges(bus);
    Object* speed = g.speedNeedle.get();
    Object* revs = g.revNeedle.get();
    Object* wheel = g.steeringWheel.get();
    ASSERT_TRUE(speed && revs && wheel);
    EXPECT_NEAR(turnedZ(speed), g.needleStart, 0.5f);  // standing: at zero
    struct Step {
        VehicleInput in;
        double seconds;
    };
    const Step steps[] = {{pedal(1), 6}, {pedal(1, 0, 0.8f), 1.5}, {pedal(0, 0.6f, -0.5f), 2}};
    for (const Step& s : steps) {
        hold(bus, s.in, s.seconds);
        EXPECT_NEAR(turnedZ(speed), g.needleAngle(std::abs(bus.speedKmh()), g.speedScale), 0.5f);
        EXPECT_NEAR(turnedZ(revs), g.needleAngle(bus.engineRpm(), g.revScale), 0.5f);
        EXPECT_NEAR(turnedZ(wheel), -bus.steerAngle() * g.steeringRatio, 0.5f);
    }
    EXPECT_LT(g.needleAngle(50, 100), g.needleStart);  // turns clockwise as the bus speeds up
    EXPECT_EQ(g.needleAngle(500, 100), g.needleStart - g.needleSweep);  // pinned at the end
}

// One gear lamp is lit, the one of the gear the gearbox is in; the indicator lamp blinks
// with the bus's own indicator lamps.
TEST_F(CabTest, GearAndIndicatorLampsFollowTheBus) {
    BusVehicle& bus = spawn("bus_0");
    CabGauges& g = gauges(bus);
    ASSERT_EQ(g.gears.size(), 7u);
    hold(bus, pedal(1), 5);
    auto litGears = [&] {
        std::vector<size_t> lit;
        for (size_t i = 0; i < g.gears.size(); ++i)
            if (g.gears[i]->activeSelf()) lit.push_back(i);
        return lit;
    };
    ASSERT_EQ(litGears().size(), 1u);
    EXPECT_EQ(int(litGears()[0]), bus.gear() + 1);
    bus.setIndicators(IndicatorState::Left);
    for (int i = 0; i < 60; ++i) {
        hold(bus, pedal(0.2f), 1.0 / 60);
        EXPECT_EQ(g.leftLamp->activeSelf(), bus.indicatorLampsLit());
        EXPECT_FALSE(g.rightLamp->activeSelf());
    }
}

// With a door open the accelerator does nothing and the bus is held; shut, it drives.
TEST_F(CabTest, DoorBrakeHoldsTheBusWhileADoorIsOpen) {
    BusVehicle& bus = spawn("bus_0");
    CabGauges& g = gauges(bus);
    bus.setDoorsOpen(true);
    hold(bus, pedal(1), 3);
    EXPECT_LT(std::abs(bus.speed()), 0.1f);
    EXPECT_TRUE(g.doorLamp->activeSelf());
    // Opened while rolling, the doors bring the bus to a stop.
    bus.setDoorsOpen(false);
    hold(bus, pedal(1), 4);
    EXPECT_GT(bus.speed(), 3.0f);
    EXPECT_FALSE(g.doorLamp->activeSelf());
    bus.setDoorsOpen(true);
    hold(bus, pedal(1), 6);
    EXPECT_LT(std::abs(bus.speed()), 0.1f);
    // Holding the brake does not back the bus out either.
    hold(bus, pedal(0, 1), 3);
    EXPECT_LT(std::abs(bus.speed()), 0.1f);
}

// The parking brake holds the bus the same way, and the front wheels turn more slowly at
// speed than standing.
TEST_F(CabTest, ParkingBrakeHoldsAndSteeringSlowsWithSpeed) {
    BusVehicle& bus = spawn("bus_0");
    bus.setParkingBrake(true);
    hold(bus, pedal(1), 3);
    EXPECT_LT(std::abs(bus.speed()), 0.1f);
    EXPECT_TRUE(gauges(bus).parkingLamp->activeSelf());
    bus.setParkingBrake(false);
    EXPECT_GT(bus.steerRateAt(0), bus.steerRateAt(bus.steerLimitSpeed));
    EXPECT_EQ(bus.steerRateAt(0), bus.steerRate);
    EXPECT_EQ(bus.steerRateAt(100), bus.highSpeedSteerRate);
}

}  // namespace
}  // namespace bw::test
