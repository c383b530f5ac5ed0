/*
 * Drives a small UI scene with simulated mouse, keyboard and touch input and checks how its
 * button, slider, text field and pointer receiver respond. The fixture loads the scene afresh
 * before each test, so hiding an object or changing a slider's range stays within one test. Tests
 * send input through the UiWorld helper, or queue touches and step the world, then read widget
 * values, recorded listener calls, or the focus, hover and press state kept by UiSystem. The
 * pointer coordinates are worked out by hand from the scene's layout, so the two must change
 * together.
 */
#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "platform/ui/CanvasGroup.h"

namespace bw {
namespace {

// Screen 1280 x 720, canvas scale 1: the centre is (640, 360), y up.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "RectTransform", "anchoredPosition": [400, 250],
      "sizeDelta": [100, 100]}]},
    {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Canvas/Panel", "call": "Object.SetActive", "arg": false}]}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0,0],
       "anchorMax": [1,1], "sizeDelta": [0,0]}, {"type": "Text", "text": "Play"}]}]},
    {"name": "Volume", "components": [{"type": "RectTransform", "anchoredPosition": [0, -200],
      "sizeDelta": [400, 40]}, {"type": "Slider", "value": 0.25}]},
    {"name": "Name", "components": [{"type": "RectTransform", "anchoredPosition": [0, 200],
      "sizeDelta": [400, 60]}, {"type": "Image"},
      {"type": "InputField", "textComponent": "Canvas/Name/Text", "characterLimit": 12}],
     "children": [{"name": "Text", "components": [{"type": "RectTransform", "anchorMin": [0,0],
       "anchorMax": [1,1], "sizeDelta": [-20, 0]}, {"type": "Text", "alignment": 3}]}]},
    {"name": "Pedal", "components": [{"type": "RectTransform", "anchoredPosition": [-500, -250],
      "sizeDelta": [120, 160]}, {"type": "Image"}, {"type": "PointerEventReceiver"}]}
  ]}
]})";

// Widget points are the screen centre plus the widget's anchoredPosition: Name is (640, 360 + 200)
// and Pedal is (640 - 500, 360 - 250). kOutside must stay clear of all the widgets.
constexpr Vec2 kPlay{640, 360};
constexpr Vec2 kOutside{20, 700};
constexpr Vec2 kName{640, 560};
constexpr Vec2 kPedal{140, 110};

class UiEvents : public ::testing::Test {
  protected:
    void SetUp() override { ui.load(kScene); }
    Button* play() { return ui.get<Button>("Canvas/Play"); }
    Object* panel() { return ui.world().findPath("Canvas/Panel"); }
    test::UiWorld ui;
};

TEST_F(UiEvents, ClickRunsTheSceneBinding) {
    int clicks = 0;
    // A listener added in code runs alongside the binding loaded from the scene; one click must
    // fire both.
    play()->onClick.addListener([&] { ++clicks; });
    ui.click(kPlay);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(panel()->activeSelf()) << "the Object.SetActive binding ran";
}

TEST_F(UiEvents, ReleasingElsewhereIsNoClick) {
    int clicks = 0;
    play()->onClick.addListener([&] { ++clicks; });
    ui.press(kPlay);
    EXPECT_TRUE(UiSystem::of(ui.world()).pressed(play()->gameObject()));
    ui.release(kOutside);
    EXPECT_EQ(clicks, 0);
    // The opposite half: the release lands on the button but the press did not, so the count must
    // stay at zero.
    ui.press(kOutside);
    ui.release(kPlay);
    EXPECT_EQ(clicks, 0) << "a press must start on the button";
}

TEST_F(UiEvents, ClickOnTheLabelReachesTheButton) {
    int clicks = 0;
    play()->onClick.addListener([&] { ++clicks; });
    // (730, 390) is near the corner of the button, which covers 540..740 by 320..400. The label is
    // stretched over that whole area and has no click handler of its own.
    ui.click(kPlay + Vec2(90, 30));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, InertButtonsDoNotClick) {
    int clicks = 0;
    play()->onClick.addListener([&] { ++clicks; });
    play()->interactable = false;
    ui.click(kPlay);
    // Switched back on so that the CanvasGroup on the parent is the only thing left that can block
    // the second click.
    play()->interactable = true;
    ui.world().findPath("Canvas")->addComponent<CanvasGroup>()->interactable = false;
    ui.click(kPlay);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiEvents, HoverFollowsTheMouse) {
    ui.moveTo(kPlay);
    EXPECT_TRUE(UiSystem::of(ui.world()).hovered(play()->gameObject()));
    ui.moveTo(kOutside);
    EXPECT_FALSE(UiSystem::of(ui.world()).hovered(play()->gameObject()));
}

TEST_F(UiEvents, DraggingASliderSetsItsValue) {
    auto* s = ui.get<Slider>("Canvas/Volume");
    std::vector<float> seen;
    s->onValueChanged.addListener([&](float v) { seen.push_back(v); });
    ui.press({540, 160});  // a quarter of the way along 440..840
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    EXPECT_TRUE(seen.empty()) << "same value, no change event";
    // y = 400 is well above the track, which covers 140..180; only x counts: (740 - 440) / 400 =
    // 0.75.
    ui.moveTo({740, 400});  // the pointer may leave the track while dragging
    EXPECT_FLOAT_EQ(s->value(), 0.75f);
    // Far past the right end at 840, so the value is clamped to maxValue.
    ui.moveTo({2000, 160});
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    ui.release({2000, 160});
    ui.moveTo({440, 160});
    EXPECT_FLOAT_EQ(s->value(), 1.0f) << "released: moving no longer drags";
    // Two changes only: neither the press at the existing value nor the release at the clamped one
    // adds an entry.
    EXPECT_EQ(seen, (std::vector<float>{0.75f, 1.0f}));
}

TEST_F(UiEvents, WholeNumberSlidersSnap) {
    auto* s = ui.get<Slider>("Canvas/Volume");
    s->minValue = 0;
    s->maxValue = 4;
    s->wholeNumbers = true;
    // (600 - 440) / 400 = 0.4, and 0.4 of the range 0..4 is 1.6, which rounds to 2; truncating
    // would give 1.
    ui.press({600, 160});  // 0.4 of the way: 1.6
    EXPECT_EQ(s->value(), 2.0f);
}

TEST_F(UiEvents, TypingEditsTheFocusedField) {
    auto* f = ui.get<InputField>("Canvas/Name");
    std::vector<std::string> ended;
    f->onEndEdit.addListener([&](std::string t) { ended.push_back(t); });
    ui.type("ignored");
    EXPECT_EQ(f->text, "") << "nothing has focus yet";
    ui.click(kName);
    EXPECT_EQ(UiSystem::of(ui.world()).focusedField(), f);
    ui.type("Bus drivér");
    EXPECT_EQ(f->text, "Bus drivér");
    ui.key(KeyCode::Backspace);
    EXPECT_EQ(f->text, "Bus drivé");
    ui.key(KeyCode::Home, true);  // select to the start
    // The whole text is selected, so typing replaces it instead of inserting at the caret.
    ui.type("Ana");
    EXPECT_EQ(f->text, "Ana");
    // "Ana" plus these 12 characters would make 15; the last three are dropped and the rest is
    // kept.
    ui.type(" Maria Lopez");
    EXPECT_EQ(f->text, "Ana Maria Lo") << "characterLimit 12";
    ui.key(KeyCode::Return);
    EXPECT_EQ(UiSystem::of(ui.world()).focusedField(), nullptr);
    EXPECT_EQ(ended, (std::vector<std::string>{"Ana Maria Lo"}));
    // The text component is checked only after a further step, whereas the field's own text is
    // already current.
    ui.step();
    EXPECT_EQ(ui.get<Text>("Canvas/Name/Text")->text, "Ana Maria Lo")
        << "shown by its text component";
}

TEST_F(UiEvents, CopyAndPasteGoThroughTheClipboard) {
    auto* f = ui.get<InputField>("Canvas/Name");
    f->setText("route 66");
    ui.click(kName);
    ui.key(KeyCode::A, false, true);
    ui.key(KeyCode::C, false, true);
    // Drops the selection and puts the caret last, so the paste appends instead of replacing the
    // copied text. Of its 8 characters only 4 fit after the existing 8.
    ui.key(KeyCode::End);
    ui.key(KeyCode::V, false, true);
    EXPECT_EQ(f->text, "route 66rout") << "the limit of 12 cuts the paste";
    std::string system = "from the system";
    UiSystem::of(ui.world())
        .setClipboard([&] { return system; }, [&](const std::string& s) { system = s; });
    ui.key(KeyCode::A, false, true);
    ui.key(KeyCode::X, false, true);
    EXPECT_EQ(f->text, "");
    EXPECT_EQ(system, "route 66rout");
    // The callbacks refer to the local string, while the fixture's world outlives this test body,
    // so they are removed before the string goes away.
    UiSystem::of(ui.world()).setClipboard(nullptr, nullptr);
}

TEST_F(UiEvents, ClickingPlacesTheCaret) {
    auto* f = ui.get<InputField>("Canvas/Name");
    f->setText("abcdef");
    // The field covers 440..840 and its text child is 20 narrower, so the text area runs from 450
    // to 830. The second click, at 839, is beyond the text area but still inside the field.
    ui.click({450, 560});  // left edge of the text
    EXPECT_EQ(UiSystem::of(ui.world()).editor().caret(), 0u);
    ui.click({839, 560});
    EXPECT_EQ(UiSystem::of(ui.world()).editor().caret(), 6u) << "past the end";
}

TEST_F(UiEvents, ClickingElsewhereEndsEditing) {
    auto* f = ui.get<InputField>("Canvas/Name");
    int ended = 0;
    f->onEndEdit.addListener([&](std::string) { ++ended; });
    ui.click(kName);
    ui.click(kOutside);
    EXPECT_EQ(UiSystem::of(ui.world()).focusedField(), nullptr);
    EXPECT_EQ(ended, 1);
}

TEST_F(UiEvents, ReceiverGetsPointerEntriesInOrder) {
    auto* r = ui.get<PointerEventReceiver>("Canvas/Pedal");
    std::vector<std::string> log;
    auto add = [&](PointerEventType t, const char* name) {
        // name is captured by value because it is a parameter of add, gone by the time the entry
        // runs; log outlives the calls and is captured by reference.
        r->addEntry(t, [&log, name] { log.push_back(name); });
    };
    add(PointerEventType::PointerEnter, "enter");
    add(PointerEventType::PointerDown, "down");
    add(PointerEventType::PointerUp, "up");
    add(PointerEventType::PointerClick, "click");
    add(PointerEventType::PointerExit, "exit");
    ui.moveTo(kPedal);
    ui.press(kPedal);
    ui.release(kPedal);
    ui.moveTo(kOutside);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

TEST_F(UiEvents, DragEntriesReplaceTheClick) {
    auto* r = ui.get<PointerEventReceiver>("Canvas/Pedal");
    std::vector<std::string> log;
    auto add = [&](PointerEventType t, const char* name) {
        r->addEntry(t, [&log, name] { log.push_back(name); });
    };
    add(PointerEventType::BeginDrag, "begin");
    add(PointerEventType::Drag, "drag");
    add(PointerEventType::EndDrag, "end");
    add(PointerEventType::PointerClick, "click");
    ui.press(kPedal);
    ui.moveTo(kPedal + Vec2(3, 0));
    EXPECT_TRUE(log.empty()) << "under the drag threshold";
    // x = 170 is still on the pedal, which covers 80..200, so the missing click comes from the
    // drag and not from leaving the widget. This one move yields both "begin" and "drag".
    ui.moveTo(kPedal + Vec2(30, 0));
    ui.release(kPedal + Vec2(30, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag", "end"}));
}

TEST_F(UiEvents, TwoTouchesHoldTwoWidgets) {
    int clicks = 0;
    play()->onClick.addListener([&] { ++clicks; });
    auto* r = ui.get<PointerEventReceiver>("Canvas/Pedal");
    int downs = 0, ups = 0;
    r->addEntry(PointerEventType::PointerDown, [&] { ++downs; });
    r->addEntry(PointerEventType::PointerUp, [&] { ++ups; });
    Input::queueTouch(11, TouchPhase::Began, kPedal);
    ui.step();
    Input::queueTouch(12, TouchPhase::Began, kPlay);
    ui.step();
    // Touch 12 ends while touch 11 stays down, so the button must click without the pedal
    // receiving an up. The ids keep the two presses apart.
    Input::queueTouch(12, TouchPhase::Ended, kPlay);
    ui.step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0) << "the pedal is still held";
    Input::queueTouch(11, TouchPhase::Ended, kPedal);
    ui.step();
    EXPECT_EQ(ups, 1);
}

TEST_F(UiEvents, PointerOverUiFollowsRaycastTargets) {
    ui.moveTo(kPlay);
    EXPECT_TRUE(pointerOverUi());
    ui.moveTo(kOutside);
    EXPECT_FALSE(pointerOverUi());
    ui.moveTo({1040, 610});  // the panel has no graphic
    EXPECT_FALSE(pointerOverUi());
}

TEST_F(UiEvents, HidingTheFocusedFieldEndsEditing) {
    ui.click(kName);
    ui.world().findPath("Canvas/Name")->setActive(false);
    // The step gives the UI a chance to notice that the focused field is hidden before focus is
    // checked.
    ui.step();
    EXPECT_EQ(UiSystem::of(ui.world()).focusedField(), nullptr);
    ui.type("lost");
    EXPECT_EQ(ui.get<InputField>("Canvas/Name")->text, "");
}

}  // namespace
}  // namespace bw
