/*
 * Exercises Input through its static calls: events are queued, beginFrame applies them, and the
 * getters then answer for that frame. The state belongs to the current world, which the fixture
 * holds as a member, so each fixture test starts with input of its own. Most tests step frames by
 * hand with a chosen length, because edges, easing and touch phases all depend on where one frame
 * ends and the next begins. The key name tests at the end need neither a world nor a frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace bw {
namespace {

class InputTest : public ::testing::Test {
  protected:
    static void frame(double dt = 1.0 / 60) { Input::beginFrame(dt); }
    ComponentRegistry registry;
    // Declared after registry, so it is built second and destroyed first, while the registry it
    // was given still exists.
    World world{registry, "no-assets"};  // the input these calls reach
};

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    Input::queueKey(KeyCode::Space, true);
    EXPECT_FALSE(Input::getKey(KeyCode::Space)) << "nothing applies before the frame starts";
    frame();
    EXPECT_TRUE(Input::getKey(KeyCode::Space));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::getKeyDown(32));
    frame();
    EXPECT_TRUE(Input::getKey(KeyCode::Space));
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Space));
    Input::queueKey(KeyCode::Space, false);
    frame();
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Space));
    frame();
    EXPECT_FALSE(Input::getKeyUp(KeyCode::Space));
}

TEST_F(InputTest, RepeatsDoNotCountAsNewPresses) {
    Input::queueKey(KeyCode::Backspace, true);
    frame();
    Input::queueKey(KeyCode::Backspace, true, true);
    frame();
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Backspace));
    // The list covers the current frame alone, so the first press has dropped out and the repeat
    // is its single entry.
    ASSERT_EQ(Input::frameEvents().size(), 1u);
    EXPECT_TRUE(Input::frameEvents()[0].repeat) << "the interface still sees the repeat";
}

TEST_F(InputTest, PrimaryMouseButtonIsKeyCode323) {
    Input::queueMouseMove({100, 50});
    Input::queueMouseButton(0, true);
    frame();
    EXPECT_TRUE(Input::getKey(323));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Mouse0));
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_FALSE(Input::getMouseButton(1));
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 50));
}

TEST_F(InputTest, OutOfRangeCodesReadFalse) {
    // Below, at and far above the valid range: such a code must neither read as held nor make
    // anyKey true after all three have been fed.
    for (int code : {-5, 0, 100000}) {
        Input::queueKey(KeyCode(code), true);
        frame();
        EXPECT_FALSE(Input::getKey(code)) << code;
        EXPECT_FALSE(Input::getKeyDown(code)) << code;
    }
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, MouseAxesFollowMovementAndWheel) {
    Input::queueMouseMove({10, 10});
    frame();
    // The earlier move gives a starting point. This one is a step of +20 and -5, and the axes read
    // a tenth of it, 2.0 and -0.5. The wheel axis is scaled the same way, 2 to 0.2, while
    // mouseScrollDelta stays unscaled.
    Input::queueMouseMove({30, 5});
    Input::queueWheel({0, 2});
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), -0.5f);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 2));
    frame();
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f) << "no movement this frame";
}

TEST_F(InputTest, KeyAxesEaseInAndSnapThroughRestOnReversal) {
    Input::queueKey(KeyCode::RightArrow, true);
    // The axis moves by 3 a second: 0.1 s gives 0.3, and another 0.5 s would reach 1.8 but for the
    // cap. The raw axis skips the easing and is 1 at once.
    frame(0.1);
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.3f, 1e-5);
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), 1.0f);
    frame(0.5);
    EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f) << "capped at 1";
    Input::queueKey(KeyCode::RightArrow, false);
    Input::queueKey(KeyCode::A, true);
    // The value goes from 1 to 0 at once and then eases by 0.3 the other way. Without the snap it
    // would still be at 0.7.
    frame(0.1);
    EXPECT_NEAR(Input::getAxis("Horizontal"), -0.3f, 1e-5) << "reversing starts from rest";
    Input::queueKey(KeyCode::A, false);
    // With no key held the value returns to rest at the same pace: -0.3 + 0.05 * 3 = -0.15.
    frame(0.05);
    EXPECT_NEAR(Input::getAxis("Horizontal"), -0.15f, 1e-5);
}

TEST_F(InputTest, VerticalAxisReadsWAndStick) {
    Input::queueKey(KeyCode::W, true);
    frame(1);
    EXPECT_EQ(Input::getAxis("Vertical"), 1.0f);
    Input::queueKey(KeyCode::W, false);
    // A full second lets the released key's value fall back to 0, so the stick is read on its own
    // below.
    frame(1);
    Input::setGamepadAxis(1, -0.4f);
    // Easing at 3 a second would allow just 0.03 in this short frame, so a reading of -0.4 shows
    // that the stick bypasses it.
    frame(0.01);
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), -0.4f) << "a stick is read as it is";
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsLoggedOnce) {
    LogCapture log;
    EXPECT_EQ(Input::getAxis("Jump"), 0.0f);
    // The second read goes through the other getter, yet the two share one log line for the name.
    EXPECT_EQ(Input::getAxisRaw("Jump"), 0.0f);
    EXPECT_EQ(log.count("unknown axis \"Jump\""), 1);
}

TEST_F(InputTest, MouseActsAsATouchOnTheDesktop) {
    Input::queueMouseMove({200, 100});
    Input::queueMouseButton(0, true);
    frame(0.1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::getTouch(0).position, Vec2(200, 100));
    frame(0.1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
    Input::queueMouseMove({230, 140});
    frame(0.1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vec2(30, 40));
    // The Stationary frame does not restart the time: its 0.1 and this frame's 0.1 add up to 0.2.
    EXPECT_NEAR(Input::getTouch(0).deltaTime, 0.2f, 1e-5) << "since the touch last changed";
    Input::queueMouseButton(0, false);
    frame(0.1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays listed for the frame that reports it and is gone in the next.
    frame(0.1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameStillShowsBeganThenEnded) {
    Input::queueTouch(77, TouchPhase::Began, {5, 5});
    Input::queueTouch(77, TouchPhase::Ended, {5, 5});
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    // Nothing new is queued here. The end was held back in the first frame so that Began could be
    // seen, and comes out now.
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchesGetSmallIdsThatAreReused) {
    Input::queueTouch(1001, TouchPhase::Began, {1, 1});
    Input::queueTouch(2002, TouchPhase::Began, {2, 2});
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    Input::queueTouch(1001, TouchPhase::Ended, {1, 1});
    // The first frame reports the end and the second drops the touch, which frees its id.
    frame();
    frame();
    Input::queueTouch(3003, TouchPhase::Began, {3, 3});
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // Position in the list and fingerId are different things: the touch still down, with id 1,
    // comes first, and the new one sits at index 1 with id 0.
    EXPECT_EQ(Input::getTouch(1).fingerId, 0) << "the freed id 0 is taken again";
}

TEST_F(InputTest, TiltFollowsSteeringKeysThenTheSensor) {
    EXPECT_NEAR(Input::acceleration().y, -1.0f, 1e-6) << "upright at rest";
    Input::queueKey(KeyCode::LeftArrow, true);
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_LT(Input::acceleration().x, -0.5f);
    // The sensor's reading counts at once, without a frame, and wins over the arrow key that is
    // still held.
    Input::setAccelerometer(Vec3(0.25f, -0.9f, 0.1f));
    EXPECT_EQ(Input::acceleration(), Vec3(0.25f, -0.9f, 0.1f));
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverythingHeld) {
    Input::queueKey(KeyCode::W, true);
    Input::queueMouseButton(1, true);
    Input::queueTouch(5, TouchPhase::Began, {1, 1});
    frame();
    frame();
    Input::releaseAll();
    // The next frame shows the release as ordinary changes: W gives a key up, and the touch is
    // still listed but reads Canceled rather than Ended.
    frame();
    EXPECT_FALSE(Input::anyKey());
    EXPECT_TRUE(Input::getKeyUp(KeyCode::W));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, EventsKeepTheirOrderAndModifiers) {
    Input::queueKey(KeyCode::LeftShift, true);
    // Each event carries the modifiers held when its turn comes, so the order within one frame
    // matters: the arrow queued after shift is marked, shift's own press is not.
    Input::queueKey(KeyCode::LeftArrow, true);
    Input::queueText("é");
    frame();
    const auto& ev = Input::frameEvents();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_FALSE(ev[0].shift) << "shift itself was not yet held";
    EXPECT_TRUE(ev[1].shift);
    EXPECT_EQ(ev[2].type, InputEvent::Type::Text);
    EXPECT_EQ(Input::inputString(), "é");
}

TEST_F(InputTest, PointerOverUiAsksTheInstalledQuery) {
    EXPECT_FALSE(Input::pointerOverUi()) << "no mouse seen yet";
    Input::setPointerOverUiQuery([](Vec2 p) { return p.x < 100; });
    Input::queueMouseMove({50, 50});
    frame();
    EXPECT_TRUE(Input::pointerOverUi());
    // The mouse leaves the area the query accepts, so the touch at x 20 is what makes the answer
    // true.
    Input::queueMouseMove({500, 50});
    Input::queueTouch(9, TouchPhase::Began, {20, 20});
    frame();
    EXPECT_TRUE(Input::pointerOverUi()) << "a touch over the interface counts";
    EXPECT_TRUE(Input::pointerOverUi(0));
    Input::setPointerOverUiQuery(nullptr);
}

// Two games side by side each have their own input: what one is fed, the other never reads,
// and a world made while a key is held elsewhere starts with nothing held.
TEST_F(InputTest, EachWorldHasInputOfItsOwn) {
    Input::queueKey(KeyCode::Space, true);
    frame();
    ASSERT_TRUE(Input::getKey(KeyCode::Space));
    {
        // Building a world makes it the current one, so the Input calls that follow reach this
        // world with no further step.
        World other(registry, "no-assets");
        EXPECT_FALSE(Input::getKey(KeyCode::Space)) << "a new world starts idle";
        Input::queueKey(KeyCode::A, true);
        frame();
        EXPECT_TRUE(Input::getKey(KeyCode::A));
        // Makes the first world current for the rest of the block. Declared last, it is undone
        // first, before the other world is destroyed.
        World::CurrentScope back(world);
        EXPECT_TRUE(Input::getKey(KeyCode::Space));
        EXPECT_FALSE(Input::getKey(KeyCode::A)) << "fed to the other world";
    }
    EXPECT_TRUE(Input::getKey(KeyCode::Space)) << "the first world's again once the other goes";
    EXPECT_FALSE(Input::getKey(KeyCode::A));
}

TEST(InputWithoutAWorld, ReadsIdleAndDropsWhatItIsFed) {
    // This is a plain test with no fixture world. Were one still current, the key would be applied
    // and the checks below would test something else.
    ASSERT_EQ(World::current(), nullptr);
    Input::queueKey(KeyCode::Space, true);
    Input::beginFrame(1.0 / 60);
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
    EXPECT_TRUE(Input::frameEvents().empty());
}

struct KeyNameCase {
    const char* name;
    KeyCode code;
};

class KeyNames : public ::testing::TestWithParam<KeyNameCase> {};

TEST_P(KeyNames, RoundTrip) {
    auto code = keyCodeFromName(GetParam().name);
    ASSERT_TRUE(code.has_value()) << GetParam().name;
    EXPECT_EQ(*code, GetParam().code);
    // Codes are compared, not text, since the name handed back may be spelled differently from the
    // one looked up.
    EXPECT_EQ(keyCodeFromName(keyCodeName(*code)), code);
}

INSTANTIATE_TEST_SUITE_P(
    All, KeyNames,
    ::testing::Values(KeyNameCase{"a", KeyCode::A}, KeyNameCase{"Z", KeyCode::Z},
                      KeyNameCase{"7", KeyCode::Alpha7}, KeyNameCase{"space", KeyCode::Space},
                      KeyNameCase{"left", KeyCode::LeftArrow}, KeyNameCase{"F5", KeyCode::F5},
                      KeyNameCase{"mouse0", KeyCode::Mouse0},
                      KeyNameCase{"keypad3", KeyCode::Keypad3},
                      KeyNameCase{"joystickbutton2", KeyCode(332)},
                      KeyNameCase{"return", KeyCode::Return}));

TEST(KeyNamesUnknown, AreRejected) {
    // "spacebar" begins with the valid name "space", so matching the beginning alone would wrongly
    // accept it. "f13" and "mouse9" have a known stem but a number that is not taken.
    for (const char* n : {"", "f13", "mouse9", "spacebar", "\t"}) {
        EXPECT_FALSE(keyCodeFromName(n).has_value()) << n;
    }
}

}  // namespace
}  // namespace bw
