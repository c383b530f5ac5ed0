/*
 * Feeds the player's controls with keys, gamepad axes, touches, tilt and on-screen buttons, and
 * checks what reaches the bus and the driving read-out. The driving tests take a bus from
 * testDrive(), queue or set input, run frames so that it takes effect, and then read the bus. Keys
 * and axes keep their state until changed, so a test that wants a second reading lets go of the
 * first. The control scheme and the key bindings are static, so a change to them outlives the
 * object that made it. The key binding tests need no world: they compare text and help rows
 * directly.
 */
#include <cmath>

#include "DriveFixture.h"
#include "platform/input/KeyBindings.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/DriveHud.h"
#include "platform/vehicle/SteeringWheel.h"

namespace bw::test {
namespace {

class ControlsTest : public DriveFixture {
  protected:
    VehicleControls& controls() { return *d.find("Controls")->getComponent<VehicleControls>(); }
    // Dispatching straight to the receiver presses a button without having to place a pointer over
    // it on the screen.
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
        // Braking starts in the same frame as the accelerator is let go: throttle has to drop to 0
        // as brake rises to 1, and Space sets the handbrake as a separate flag.
        key(KeyCode::S, true);
        key(KeyCode::Space, true);
        d.frames(1);
        EXPECT_EQ(bus.input().throttle, 0.0f);
        EXPECT_EQ(bus.input().brake, 1.0f);
        EXPECT_TRUE(bus.input().handbrake);
        // The keys are let go and a frame is run so that the next scheme starts with nothing held.
        key(KeyCode::S, false);
        key(KeyCode::Space, false);
        d.frames(1);
    }
}

TEST_F(ControlsTest, ABusAwaitingItsStartIgnoresTheKeys) {
    BusVehicle& bus = testDrive();
    bus.setAwaitingStart(true);
    key(KeyCode::UpArrow, true);
    d.frames(1);
    EXPECT_EQ(bus.input().throttle, 0.0f);
    // No new key event is queued: the key still held down is enough to drive once the wait is
    // over.
    bus.setAwaitingStart(false);
    d.frames(1);
    EXPECT_EQ(bus.input().throttle, 1.0f);
    key(KeyCode::UpArrow, false);
}

TEST_F(ControlsTest, GamepadStickSteersAndDrives) {
    BusVehicle& bus = testDrive();
    // Axis 0 steers with its sign kept, and a positive axis 1 is throttle. Both arrive unscaled,
    // so -0.5 and 0.75 come out as they went in.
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
    // A button's steering is gone at the next frame; the wheel further down is given a second to
    // come back.
    EXPECT_EQ(bus.input().steer, 0.0f);
    EXPECT_EQ(bus.input().brake, 1.0f);
}

TEST_F(ControlsTest, TiltSteersOnlyInTheTiltScheme) {
    BusVehicle& bus = testDrive();
    // The same lean is held under both schemes, so the zero in the first check shows that
    // TouchButtons ignores it.
    Input::setAccelerometer(Vec3(0.3f, -0.95f, 0));
    VehicleControls::setScheme(ControlScheme::TouchButtons);
    d.frames(1);
    EXPECT_EQ(bus.input().steer, 0.0f);
    VehicleControls::setScheme(ControlScheme::Tilt);
    d.frames(1);
    EXPECT_TRUE(d.find("Controls/TiltPanel")->activeSelf());
    EXPECT_FALSE(d.find("Controls/TouchButtons")->activeSelf());
    // The dead zone is taken off the lean before scaling, so steering grows from 0 at its edge
    // instead of jumping. With a dead zone of 0.05 and a sensitivity of 2, for example, a lean of
    // 0.3 would steer 0.5.
    EXPECT_NEAR(bus.input().steer, (0.3f - controls().tiltDeadZone) * controls().tiltSensitivity,
                1e-4f);
    Input::setAccelerometer(Vec3(-0.02f, -1, 0));  // inside the dead zone
    d.frames(1);
    EXPECT_EQ(bus.input().steer, 0.0f);
    // Takes the reading away so that no lean is left for later tests.
    Input::setAccelerometer(std::nullopt);
}

TEST_F(ControlsTest, SteeringWheelTurnsWithADragAndSpringsBack) {
    BusVehicle& bus = testDrive();
    VehicleControls::setScheme(ControlScheme::SteeringWheel);
    d.frames(1);
    EXPECT_TRUE(d.find("Controls/WheelPanel")->activeSelf());
    auto* wheel = d.find("Controls/WheelPanel/Wheel")->getComponent<SteeringWheel>();
    wheel->grab({200, 200});
    // Steering is the sideways drag divided by dragPixels, so half of that distance gives 0.5. The
    // 10 pixels along y do not count.
    wheel->dragTo({200 + wheel->dragPixels / 2, 210});
    d.frames(1);
    EXPECT_NEAR(bus.input().steer, 0.5f, 1e-4f);
    // Steering right is a negative turn about z, so half steer shows as minus half of maxAngle.
    EXPECT_NEAR(eulerDegrees(wheel->gameObject()->transform().localRotation()).z,
                -wheel->maxAngle / 2, 0.01f);
    wheel->dragTo({200 + wheel->dragPixels * 3, 210});
    d.frames(1);
    EXPECT_EQ(bus.input().steer, 1.0f);  // full lock, no further
    wheel->release();
    d.seconds(1);
    // The comparison is exact: the wheel has to settle on 0, not merely come near it.
    EXPECT_EQ(wheel->angle(), 0.0f);
    EXPECT_EQ(bus.input().steer, 0.0f);
}

TEST_F(ControlsTest, SteeringWheelFollowsTheTouchThatGrabbedIt) {
    testDrive();
    VehicleControls::setScheme(ControlScheme::SteeringWheel);
    d.frames(1);
    auto* wheel = d.find("Controls/WheelPanel/Wheel")->getComponent<SteeringWheel>();
    Input::queueTouch(7, TouchPhase::Began, {200, 200});
    // Starting the input frame by hand makes touch 7 current before the pointer-down is
    // dispatched, so that the wheel can tie itself to that touch.
    Input::beginFrame(1.0 / 60);
    d.find("Controls/WheelPanel/Wheel")
        ->getComponent<PointerEventReceiver>()
        ->dispatch(PointerEventType::PointerDown);
    EXPECT_TRUE(wheel->held());
    // From here the touch alone moves the wheel, with no call to dragTo(): a quarter of dragPixels
    // to the left gives -0.25.
    Input::queueTouch(7, TouchPhase::Moved, {200 - wheel->dragPixels / 4, 200});
    d.frames(1);
    EXPECT_NEAR(wheel->steer(), -0.25f, 1e-3f);
    Input::queueTouch(7, TouchPhase::Ended, {200 - wheel->dragPixels / 4, 200});
    // No PointerUp is dispatched, so the end of the touch itself has to release the wheel.
    d.frames(2);
    EXPECT_FALSE(wheel->held());
}

TEST_F(ControlsTest, HiddenControlsLetGoOfTheBus) {
    BusVehicle& bus = testDrive();
    key(KeyCode::W, true);
    d.frames(1);
    EXPECT_EQ(bus.input().throttle, 1.0f);
    // W stays down throughout, so the zero throttle comes from the controls going inactive and not
    // from a released key.
    d.find("Controls")->setActive(false);
    d.frames(1);
    EXPECT_EQ(bus.input().throttle, 0.0f);
    d.seconds(2);
    EXPECT_LT(std::abs(bus.speed()), 0.3f);
}

TEST_F(ControlsTest, AutopilotTakesPrecedenceOverThePlayer) {
    BusVehicle& bus = testDrive();
    // S is not let go, so the player's brake competes with the autopilot for the whole three
    // seconds.
    key(KeyCode::S, true);
    Autopilot::forVehicle(bus)->driveTo(d.find("StopMarker")->transform().position());
    d.seconds(3);
    EXPECT_GT(bus.speed(), 1.0f);  // forward, whatever the brake key says
}

TEST_F(ControlsTest, ButtonsWorkTheIndicatorsAndTheScheme) {
    BusVehicle& bus = testDrive();
    d.find("Controls/Buttons/IndicatorRight")->getComponent<Button>()->press();
    EXPECT_EQ(bus.indicators(), IndicatorState::Right);
    // Pressing the side that is already on turns the indicators off.
    d.find("Controls/Buttons/IndicatorRight")->getComponent<Button>()->press();
    EXPECT_EQ(bus.indicators(), IndicatorState::Off);
    d.find("Controls/Buttons/UseWheel")->getComponent<Button>()->press();
    EXPECT_EQ(VehicleControls::scheme(), ControlScheme::SteeringWheel);
    // The indicators are off at this point, so Left can only come from the key, which works
    // although the scheme is now the wheel.
    key(KeyCode::Q, true);
    d.frames(1);
    EXPECT_EQ(bus.indicators(), IndicatorState::Left);
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

class DesktopControlsTest : public DriveFixture {
  protected:
    // Bindings are static, so they are put back here, which also happens when an assertion ends a
    // test early.
    void TearDown() override { KeyBindings::resetToDefaults(); }
    // Press and release go into separate frames, so the key is seen held for one frame and is up
    // again before the next tap.
    void tap(KeyCode k) {
        Input::queueKey(k, true);
        d.frames(1);
        Input::queueKey(k, false);
        d.frames(1);
    }
    bool shown(const std::string& path) { return d.find("Controls/" + path)->activeSelf(); }
};

TEST_F(DesktopControlsTest, GamepadTriggersAreAnalogueAndItsButtonsWorkTheBus) {
    BusVehicle& bus = testDrive();
    Input::setGamepadAxis(int(GamepadAxis::RightTrigger), 0.4f);
    d.frames(1);
    EXPECT_FLOAT_EQ(bus.input().throttle, 0.4f);
    // The axis keeps its value until set again, so the right trigger goes back to 0 before the
    // left one is read as a brake.
    Input::setGamepadAxis(int(GamepadAxis::RightTrigger), 0);
    Input::setGamepadAxis(int(GamepadAxis::LeftTrigger), 0.7f);
    d.frames(1);
    EXPECT_FLOAT_EQ(bus.input().brake, 0.7f);
    EXPECT_FLOAT_EQ(bus.input().throttle, 0.0f);

    const KeyCode pad0 = KeyCode::JoystickButton0;
    // Button codes run on from JoystickButton0, so a button is that code plus its number.
    tap(KeyCode(int(pad0) + 9));  // left bumper
    EXPECT_EQ(bus.indicators(), IndicatorState::Left);
    tap(KeyCode(int(pad0) + 3));  // Y
    EXPECT_TRUE(bus.headlightsOn());
}

TEST_F(DesktopControlsTest, KeysOrAPadHideTheOnScreenControlsAndATouchBringsThemBack) {
    testDrive();
    VehicleControls::setScheme(ControlScheme::TouchButtons);
    d.frames(1);
    ASSERT_TRUE(shown("TouchButtons"));
    tap(KeyCode::W);
    // The tap has already let go of the key, so the controls stay hidden after the key is up,
    // until a touch arrives.
    EXPECT_FALSE(shown("TouchButtons"));
    EXPECT_FALSE(shown("Pedals/Gas"));

    Input::queueTouch(7, TouchPhase::Began, Vec2(100, 100));
    d.frames(1);
    EXPECT_TRUE(shown("TouchButtons"));
    EXPECT_TRUE(shown("Pedals/Gas"));
    Input::queueTouch(7, TouchPhase::Ended, Vec2(100, 100));
    d.frames(1);

    // The touch has ended by now, which leaves the stick as the latest input, and it hides the
    // controls as a key does.
    Input::setGamepadAxis(int(GamepadAxis::LeftX), 0.8f);
    d.frames(1);
    EXPECT_FALSE(shown("TouchButtons"));
}

TEST_F(DesktopControlsTest, ReboundKeysDriveAndAKeyDoesOneThingOnly) {
    BusVehicle& bus = testDrive();
    // bind() replaces one slot: Accelerate goes from "up, w" to "i, w". Giving W to Headlights
    // then removes it there, which leaves "i".
    KeyBindings::bind(Action::Accelerate, 0, KeyCode::I);
    KeyBindings::bind(Action::Headlights, 0, KeyCode::W);  // taken from accelerate's slot 1
    EXPECT_EQ(KeyBindings::text(Action::Accelerate), "i");
    EXPECT_EQ(KeyBindings::text(Action::Headlights), "w");

    Input::queueKey(KeyCode::UpArrow, true);
    d.frames(1);
    EXPECT_EQ(bus.input().throttle, 0.0f) << "the old key no longer drives";
    Input::queueKey(KeyCode::UpArrow, false);
    Input::queueKey(KeyCode::I, true);
    d.frames(1);
    EXPECT_EQ(bus.input().throttle, 1.0f);
    Input::queueKey(KeyCode::I, false);
    tap(KeyCode::W);
    EXPECT_TRUE(bus.headlightsOn());
}

// Text that parses is bound to an action and read back in its tidy form, so "f5,joystickbutton2"
// gains a space after the comma. One bad entry rejects the whole text: "up, w, s" is not cut down
// to its first two keys.
TEST(KeyBindingsText, ReadsWhatItWritesAndNamesWhatItCannotRead) {
    struct Case {
        const char* text;
        bool ok;
        const char* written;  // as text() writes it back, or the reason
    };
    const Case cases[] = {
        {"up, w", true, "up, w"},
        {"  space ", true, "space"},
        {"", true, ""},
        {"f5,joystickbutton2", true, "f5, joystickbutton2"},
        {"up, w, s", false, "at most two keys"},
        {"up, warp", false, "unknown key \"warp\""},
    };
    for (const auto& c : cases) {
        auto keys = KeyBindings::parse(c.text);
        // A wrong outcome stops the test here, because the lines below read either the error or
        // the keys, depending on it.
        ASSERT_EQ(keys.ok(), c.ok) << c.text;
        if (!keys) {
            EXPECT_EQ(keys.error(), c.written);
            continue;
        }
        KeyBindings::set(Action::Horn, *keys);
        EXPECT_EQ(KeyBindings::text(Action::Horn), c.written) << c.text;
    }
    // Horn was overwritten by each case that parsed, so reading "h" again shows that the reset
    // undoes set().
    KeyBindings::resetToDefaults();
    EXPECT_EQ(KeyBindings::text(Action::Horn), "h");
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

TEST(KeyBindingsHelp, TheOverlayShowsTheKeysAsBoundNow) {
    // Each lookup asks for the rows afresh, so a changed binding shows up. The row is returned by
    // value, and one that is not found comes back empty, which fails the comparison.
    auto find = [](const std::string& what) {
        for (const auto& r : KeyBindings::helpRows())
            if (r.what == what) return r;
        return KeyBindings::HelpRow{};
    };
    EXPECT_EQ(find("Accelerate").keys, "up, w");
    EXPECT_EQ(find("Accelerate").gamepad, "right trigger");
    // set() replaces both slots, so the None in the second takes W away as well, where bind()
    // would have left it.
    KeyBindings::set(Action::Accelerate, {KeyCode::I, KeyCode::None});
    EXPECT_EQ(find("Accelerate").keys, "i");
    KeyBindings::set(Action::Accelerate, {KeyCode::None, KeyCode::None});
    EXPECT_EQ(find("Accelerate").keys, "-") << "an action without keys says so";
    KeyBindings::resetToDefaults();
    EXPECT_EQ(find("This help").keys, "f1");
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

class DriveHudTest : public DriveFixture {
  protected:
    std::string text(const std::string& path) {
        return d.find("DriveHud/Panel/" + path)->getComponent<Text>()->text;
    }
    // An empty path stands for the panel itself, which is how the tests ask whether the read-out
    // shows at all.
    bool lit(const std::string& path) { return d.find("DriveHud/Panel/" + path)->activeSelf(); }
};

TEST_F(DriveHudTest, ShowsSpeedGearIndicatorsAndEngineWhileThePlayerDrives) {
    BusVehicle& bus = testDrive();
    bus.setEngineRunning(true);
    Input::queueKey(KeyCode::W, true);
    d.seconds(4);
    Input::queueKey(KeyCode::W, false);
    d.frames(1);
    ASSERT_TRUE(lit("")) << "the panel shows while the controls are live";
    // The speed is rounded to the nearest whole number, not cut off: 12.6 km/h reads 13.
    EXPECT_EQ(text("Speed"), std::to_string(int(std::lround(bus.speedKmh()))));
    EXPECT_GT(std::stoi(text("Speed")), 10);
    EXPECT_EQ(text("GearBox/Gear"), DriveHud::gearName(bus.gear()));
    EXPECT_EQ(text("Engine"), "ENGINE ON");
    EXPECT_TRUE(lit("EngineLamp"));

    bus.setIndicators(IndicatorState::Left);
    bool sawLeft = false;
    // The lamp blinks, so a single frame could find it dark. One lit frame among the 90 is enough,
    // while the right lamp has to be dark in all of them.
    for (int i = 0; i < 90; ++i) {
        d.frames(1);
        sawLeft = sawLeft || lit("Left");
        EXPECT_FALSE(lit("Right"));
    }
    EXPECT_TRUE(sawLeft) << "the left lamp blinks";

    d.find("Controls")->setActive(false);
    d.frames(1);
    EXPECT_FALSE(lit("")) << "nobody drives: the read-outs hide";
}

// In the cab the read-out steps aside, off the dashboard's binnacle, and back outside it.
TEST_F(DriveHudTest, TheReadOutStepsAsideOfTheBinnacleInTheCab) {
    testDrive();
    auto* hud = d.find("DriveHud")->getComponent<DriveHud>();
    auto* rect = d.find("DriveHud/Panel")->getComponent<RectTransform>();
    auto* cam = d.find("Main Camera")->getComponent<ChaseCamera>();
    ASSERT_NE(cam, nullptr);
    d.frames(2);
    // Home is read after two frames in the outside view, so the shift is measured from where the
    // read-out really stands then.
    const Vec2 home = rect->anchoredPosition;
    cam->nextView();
    d.frames(2);
    EXPECT_TRUE(ChaseCamera::driverInCab());
    EXPECT_EQ(rect->anchoredPosition, home + hud->cabShift);
    // Coming back to exactly home shows that the shift is applied to a fixed place; one added
    // again at each frame would drift and miss both checks.
    cam->nextView();
    d.frames(2);
    EXPECT_FALSE(ChaseCamera::driverInCab());
    EXPECT_EQ(rect->anchoredPosition, home);
}

// Gear numbers are signed: -1 is reverse, 0 is neutral, and a forward gear shows its own number.
TEST(DriveHudGear, NamesEveryGear) {
    EXPECT_EQ(DriveHud::gearName(-1), "R");
    EXPECT_EQ(DriveHud::gearName(0), "N");
    EXPECT_EQ(DriveHud::gearName(3), "3");
}

}  // namespace
}  // namespace bw::test
