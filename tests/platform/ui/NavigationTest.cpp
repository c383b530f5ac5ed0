#include <gtest/gtest.h>

#include <string>

#include "UiTestWorld.h"
#include "platform/input/KeyBindings.h"

namespace bw {
namespace {

// A menu of three buttons in a row and a Back button below, a volume slider, and a dialog
// (hidden at first) whose full-screen backdrop covers the menu when shown.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Garage", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 100],
      "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Play", "components": [{"type": "RectTransform", "anchoredPosition": [0, 100],
      "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button", "submit": true}]},
    {"name": "Map", "components": [{"type": "RectTransform", "anchoredPosition": [300, 110],
      "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Back", "components": [{"type": "RectTransform", "anchoredPosition": [20, -100],
      "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button", "cancel": true}]},
    {"name": "Volume", "components": [{"type": "RectTransform", "anchoredPosition": [0, -250],
      "sizeDelta": [400, 40]}, {"type": "Slider", "value": 0.5}]},
    {"name": "Dialog", "active": false, "components": [{"type": "RectTransform",
      "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}],
     "children": [
      {"name": "Ok", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]},
        {"type": "Image"}, {"type": "Button", "submit": true}]},
      {"name": "Close", "components": [{"type": "RectTransform", "anchoredPosition": [0, -120],
        "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button", "cancel": true}]}
    ]}
  ]}
]})";

class UiNavigationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui.load(kScene);
        for (const char* name : {"Garage", "Play", "Map", "Back", "Dialog/Ok", "Dialog/Close"}) {
            std::string path = std::string("Canvas/") + name;
            ui.get<Button>(path)->onClick.addListener([this, path] { pressed += path + ";"; });
        }
    }
    std::string focus() {
        Object* o = UiSystem::of(ui.world()).navigationFocus();
        return o ? o->name() : "";
    }
    test::UiWorld ui;
    std::string pressed;
};

TEST_F(UiNavigationTest, ArrowsMoveToTheNearestElementInTheirDirection) {
    struct Step {
        KeyCode key;
        const char* expected;
    };
    // The first key picks the first element in reading order: the top row, from the left.
    const Step steps[] = {{KeyCode::RightArrow, "Garage"}, {KeyCode::RightArrow, "Play"},
                          {KeyCode::RightArrow, "Map"},    {KeyCode::RightArrow, "Map"},
                          {KeyCode::DownArrow, "Back"},    {KeyCode::DownArrow, "Volume"},
                          {KeyCode::UpArrow, "Back"},      {KeyCode::UpArrow, "Play"},
                          {KeyCode::LeftArrow, "Garage"},  {KeyCode::Tab, "Play"}};
    for (const auto& s : steps) {
        ui.key(s.key);
        EXPECT_EQ(focus(), s.expected) << keyCodeName(s.key);
    }
    ui.key(KeyCode::Return);
    EXPECT_EQ(pressed, "Canvas/Play;");
}

TEST_F(UiNavigationTest, EscAndEnterPressTheReachableCancelAndSubmitButtons) {
    // Nothing has the focus yet, so both keys fall back to the buttons marked cancel and submit.
    ui.key(KeyCode::Escape);
    ui.key(KeyCode::Return);
    EXPECT_EQ(pressed, "Canvas/Back;Canvas/Play;");

    // The dialog's backdrop covers the menu: its own buttons answer, the menu's do not.
    pressed.clear();
    ui.world().findPath("Canvas/Dialog")->setActive(true);
    // The step lets the UI see the opened dialog before the keys arrive.
    ui.step();
    // The dialog's buttons have no action of their own in the scene, so it stays open and Enter
    // can still reach Ok.
    ui.key(KeyCode::Escape);
    ui.key(KeyCode::Return);
    EXPECT_EQ(pressed, "Canvas/Dialog/Close;Canvas/Dialog/Ok;");
    ui.key(KeyCode::Tab);
    // The first Tab reaches Ok and the second Close, which is lower down.
    ui.key(KeyCode::Tab);
    EXPECT_EQ(focus(), "Close") << "only the dialog's buttons are reachable";

    // Closing the dialog takes the focus with it: Enter is the menu's main button again.
    ui.world().findPath("Canvas/Dialog")->setActive(false);
    ui.step();
    // The focused Close is hidden with its parent, so the focus is dropped and not passed on to a
    // menu button.
    EXPECT_EQ(focus(), "");
    pressed.clear();
    ui.key(KeyCode::Return);
    EXPECT_EQ(pressed, "Canvas/Play;");
}

TEST_F(UiNavigationTest, TheKeyBoundToPauseAndTheGamepadsStartGoBackToo) {
    KeyBindings::bind(Action::Pause, 1, KeyCode::P);
    ui.key(KeyCode::P);
    ui.key(KeyCode(int(KeyCode::JoystickButton0) + 6));  // Start
    // Bindings are global and would otherwise carry over into later tests. It also sets up the
    // last key press, which must add nothing.
    KeyBindings::resetToDefaults();
    ui.key(KeyCode::P);  // no longer bound: nothing
    EXPECT_EQ(pressed, "Canvas/Back;Canvas/Back;");
}

TEST_F(UiNavigationTest, TheGamepadNavigatesAndTheMouseTakesOver) {
    const KeyCode padA = KeyCode::JoystickButton0;
    // The gamepad's buttons follow each other in KeyCode, so they are reached by offset from the
    // first one.
    const KeyCode padB = KeyCode(int(padA) + 1);
    const KeyCode padRight = KeyCode(int(padA) + 14);
    ui.key(padRight);
    // The first press only picks the first element, Garage, and the second moves on to Play.
    ui.key(padRight);
    EXPECT_EQ(focus(), "Play");
    ui.key(padA);
    // A presses the focused button, while B goes to the cancel button wherever the focus is.
    ui.key(padB);
    EXPECT_EQ(pressed, "Canvas/Play;Canvas/Back;");

    // The stick moves once when pushed, again only after a pause while held.
    Input::setGamepadAxis(int(GamepadAxis::LeftX), 0.9f);
    ui.step();
    EXPECT_EQ(focus(), "Map");
    // Swinging straight to the other side counts as a new push, with no need to pass through the
    // centre first.
    Input::setGamepadAxis(int(GamepadAxis::LeftX), -0.9f);
    ui.step();
    // The stick is still held in this second step. Without the pause before repeating, the focus
    // would already be on Garage.
    ui.step();
    EXPECT_EQ(focus(), "Play");
    // Centred before the mouse part, so that a held stick cannot bring the focus back, and so that
    // it does not stay pushed for later tests.
    Input::setGamepadAxis(int(GamepadAxis::LeftX), 0);
    ui.step();

    ui.moveTo({100, 100});
    EXPECT_EQ(focus(), "") << "a pointer move ends keyboard navigation";
}

// Building the interface's frame walks every canvas; a stick at rest, or held between its
// repeats, must not ask for one (every driving frame and every headless frame would pay).
TEST_F(UiNavigationTest, TheStickAsksForTheInterfaceOnlyWhenItMovesTheFocus) {
    const UiFrame frame = buildUiFrame(ui.world(), Vec2(1280, 720));
    UiNavigation nav;
    int asked = 0;
    auto source = [&]() -> const UiFrame& {
        ++asked;
        return frame;
    };
    struct Step {
        Vec2 stick;
        double now;
        int asked;  // frames asked for so far
        const char* focus;
    };
    const Step steps[] = {
        {{0, 0}, 0.0, 0, ""},           // at rest
        {{0.4f, 0.3f}, 0.1, 0, ""},     // under half way
        {{0.9f, 0}, 0.2, 1, "Garage"},  // pushed: the first element in reading order
        {{0.9f, 0}, 0.3, 1, "Garage"},  // held, before the repeat
        {{0.9f, 0}, 0.6, 2, "Play"},    // held past the repeat
        {{0, 0}, 0.7, 2, "Play"},       // let go
        {{0, -0.9f}, 0.8, 3, "Back"},   // pushed down
    };
    for (const auto& s : steps) {
        nav.onStick(source, s.stick, s.now);
        EXPECT_EQ(asked, s.asked) << "at " << s.now;
        Object* o = nav.focused();
        EXPECT_EQ(o ? o->name() : "", s.focus) << "at " << s.now;
    }
}

TEST_F(UiNavigationTest, ArrowsSteerWhileDrivingUntilNavigationStarts) {
    Input::claimArrowsForDriving(true);
    // While driving claims the arrows, they do not start navigation.
    ui.key(KeyCode::RightArrow);
    EXPECT_EQ(focus(), "");
    // Tab is not claimed, and once something has the focus the arrows move it even though the
    // claim still stands.
    ui.key(KeyCode::Tab);
    EXPECT_EQ(focus(), "Garage");
    ui.key(KeyCode::RightArrow);
    EXPECT_EQ(focus(), "Play");
    // The claim lives in the shared Input, so it has to be given back by hand.
    Input::claimArrowsForDriving(false);
}

TEST_F(UiNavigationTest, SidewaysKeysMoveAFocusedSlider) {
    ui.key(KeyCode::Tab, true);  // backwards from nothing: the last element
    ASSERT_EQ(focus(), "Volume");
    auto* volume = ui.get<Slider>("Canvas/Volume");
    ui.key(KeyCode::RightArrow);
    // One press moves the slider by 0.05, from 0.5 to 0.55; the two presses to the left then bring
    // it to 0.45.
    EXPECT_FLOAT_EQ(volume->value(), 0.55f);
    ui.key(KeyCode::LeftArrow);
    ui.key(KeyCode::LeftArrow);
    EXPECT_FLOAT_EQ(volume->value(), 0.45f);
}

}  // namespace
}  // namespace bw
