#include "DriveFixture.h"
#include "platform/vehicle/SteeringWheel.h"

namespace bw::test {
namespace {

class ControlsTest : public DriveFixture {
  protected:
    VehicleControls& controls() { return *d.find("Controls")->getComponent<VehicleControls>(); }
    PointerEventReceiver& button(const std::string& path) {
        return *d.find("Controls/" + path)->getComponent<PointerEventReceiver>();
    }
    void key(KeyCode k, bool down) { Input::queueKey(k, down); }
};

TEST_F(ControlsTest, KeyboardDrivesTheBusInEveryScheme) {
    BusVehicle& bus = testDrive();
    for (ControlScheme s :
         {ControlScheme::TouchButtons, ControlScheme::Tilt, ControlScheme::SteeringWheel}) {
        VehicleControls::setScheme(s);
        key(KeyCode::UpArrow, true);
        key(KeyCode::D, true);
        d.frames(1);
        EXPECT_EQ(bus.input().throttle, 1.0f) << int(s);
        EXPECT_EQ(bus.input().steer, 1.0f) << int(s);
        key(KeyCode::UpArrow, false);
        key(KeyCode::D, false);
        key(KeyCode::S, true);
        key(KeyCode::Space, true);
        d.frames(1);
        EXPECT_EQ(bus.input().throttle, 0.0f);
        EXPECT_EQ(bus.input().brake, 1.0f);
        EXPECT_TRUE(bus.input().handbrake);
        key(KeyCode::S, false);
        key(KeyCode::Space, false);
        d.frames(1);
    }
}

TEST_F(ControlsTest, GamepadStickSteersAndDrives) {
    BusVehicle& bus = testDrive();
    Input::setGamepadAxis(0, -0.5f);
    Input::setGamepadAxis(1, 0.75f);
    d.frames(1);
    EXPECT_FLOAT_EQ(bus.input().steer, -0.5f);
    EXPECT_FLOAT_EQ(bus.input().throttle, 0.75f);
}

TEST_F(ControlsTest, TouchButtonsSteerWhileHeld) {
    BusVehicle& bus = testDrive();
    VehicleControls::setScheme(ControlScheme::TouchButtons);
    d.frames(1);
    EXPECT_TRUE(d.find("Controls/TouchButtons")->activeSelf());
    EXPECT_FALSE(d.find("Controls/WheelPanel")->activeSelf());
    button("TouchButtons/Left").dispatch(PointerEventType::PointerDown);
    button("Pedals/Gas").dispatch(PointerEventType::PointerDown);
    d.frames(1);
    EXPECT_EQ(bus.input().steer, -1.0f);
    EXPECT_EQ(bus.input().throttle, 1.0f);
    d.seconds(3);
    EXPECT_GT(bus.speed(), 2.0f);
    EXPECT_LT(bus.transform().forward().x, -0.05f);  // turning left
    button("TouchButtons/Left").dispatch(PointerEventType::PointerUp);
    button("Pedals/Gas").dispatch(PointerEventType::PointerUp);
    button("Pedals/Brake").dispatch(PointerEventType::PointerDown);
    d.frames(1);
    EXPECT_EQ(bus.input().steer, 0.0f);
    EXPECT_EQ(bus.input().brake, 1.0f);
}

TEST_F(ControlsTest, TiltSteersOnlyInTheTiltScheme) {
    BusVehicle& bus = testDrive();
    Input::setAccelerometer(Vec3(0.3f, -0.95f, 0));
    VehicleControls::setScheme(ControlScheme::TouchButtons);
    d.frames(1);
    EXPECT_EQ(bus.input().steer, 0.0f);
    VehicleControls::setScheme(ControlScheme::Tilt);
    d.frames(1);
    EXPECT_TRUE(d.find("Controls/TiltPanel")->activeSelf());
    EXPECT_FALSE(d.find("Controls/TouchButtons")->activeSelf());
    EXPECT_NEAR(bus.input().steer, (0.3f - controls().tiltDeadZone) * controls().tiltSensitivity,
                1e-4f);
    Input::setAccelerometer(Vec3(-0.02f, -1, 0));  // inside the dead zone
    d.frames(1);
    EXPECT_EQ(bus.input().steer, 0.0f);
    Input::setAccelerometer(std::nullopt);
}

TEST_F(ControlsTest, SteeringWheelTurnsWithADragAndSpringsBack) {
    BusVehicle& bus = testDrive();
    VehicleControls::setScheme(ControlScheme::SteeringWheel);
    d.frames(1);
    EXPECT_TRUE(d.find("Controls/WheelPanel")->activeSelf());
    auto* wheel = d.find("Controls/WheelPanel/Wheel")->getComponent<SteeringWheel>();
    wheel->grab({200, 200});
    wheel->dragTo({200 + wheel->dragPixels / 2, 210});
    d.frames(1);
    EXPECT_NEAR(bus.input().steer, 0.5f, 1e-4f);
    EXPECT_NEAR(eulerDegrees(wheel->gameObject()->transform().localRotation()).z,
                -wheel->maxAngle / 2, 0.01f);
    wheel->dragTo({200 + wheel->dragPixels * 3, 210});
    d.frames(1);
    EXPECT_EQ(bus.input().steer, 1.0f);  // full lock, no further
    wheel->release();
    d.seconds(1);
    EXPECT_EQ(wheel->angle(), 0.0f);
    EXPECT_EQ(bus.input().steer, 0.0f);
}

TEST_F(ControlsTest, SteeringWheelFollowsTheTouchThatGrabbedIt) {
    testDrive();
    VehicleControls::setScheme(ControlScheme::SteeringWheel);
    d.frames(1);
    auto* wheel = d.find("Controls/WheelPanel/Wheel")->getComponent<SteeringWheel>();
    Input::queueTouch(7, TouchPhase::Began, {200, 200});
    Input::beginFrame(1.0 / 60);
    d.find("Controls/WheelPanel/Wheel")
        ->getComponent<PointerEventReceiver>()
        ->dispatch(PointerEventType::PointerDown);
    EXPECT_TRUE(wheel->held());
    Input::queueTouch(7, TouchPhase::Moved, {200 - wheel->dragPixels / 4, 200});
    d.frames(1);
    EXPECT_NEAR(wheel->steer(), -0.25f, 1e-3f);
    Input::queueTouch(7, TouchPhase::Ended, {200 - wheel->dragPixels / 4, 200});
    d.frames(2);
    EXPECT_FALSE(wheel->held());
}

TEST_F(ControlsTest, HiddenControlsLetGoOfTheBus) {
    BusVehicle& bus = testDrive();
    key(KeyCode::W, true);
    d.frames(1);
    EXPECT_EQ(bus.input().throttle, 1.0f);
    d.find("Controls")->setActive(false);
    d.frames(1);
    EXPECT_EQ(bus.input().throttle, 0.0f);
    d.seconds(2);
    EXPECT_LT(std::abs(bus.speed()), 0.3f);
}

TEST_F(ControlsTest, AutopilotTakesPrecedenceOverThePlayer) {
    BusVehicle& bus = testDrive();
    key(KeyCode::S, true);
    Autopilot::forVehicle(bus)->driveTo(d.find("StopMarker")->transform().position());
    d.seconds(3);
    EXPECT_GT(bus.speed(), 1.0f);  // forward, whatever the brake key says
}

TEST_F(ControlsTest, ButtonsWorkTheIndicatorsAndTheScheme) {
    BusVehicle& bus = testDrive();
    d.find("Controls/Buttons/IndicatorRight")->getComponent<Button>()->press();
    EXPECT_EQ(bus.indicators(), IndicatorState::Right);
    d.find("Controls/Buttons/IndicatorRight")->getComponent<Button>()->press();
    EXPECT_EQ(bus.indicators(), IndicatorState::Off);
    d.find("Controls/Buttons/UseWheel")->getComponent<Button>()->press();
    EXPECT_EQ(VehicleControls::scheme(), ControlScheme::SteeringWheel);
    key(KeyCode::Q, true);
    d.frames(1);
    EXPECT_EQ(bus.indicators(), IndicatorState::Left);
}

}  // namespace
}  // namespace bw::test
