/*
 * Checks how the interface changes between a touch layout and a keys layout as the player's device
 * changes. Input is queued first and then taken in by a frame, after which the layout's effect is
 * read from opacity, scale and position. Input, key bindings and the control scheme are shared by
 * the whole process, so tests put back much of what they set.
 */
#include <gtest/gtest.h>

#include <memory>

#include "level/cockpit/DeviceLayout.h"
#include "level/cockpit/KeyHint.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/vehicle/VehicleControls.h"

namespace bw::test {
namespace {

// A layout over three interface objects: one only touch needs, a key hint, and a row that
// shrinks into a strip.
class DeviceLayoutTest : public ::testing::Test {
  protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The input frame comes before the world's, so that queued events are current by the
            // time the layout runs.
            Input::beginFrame(1.0 / 60);
            world->frame(kFixedStep);
        }
    }
    void SetUp() override {
        registerCoreComponents(registry);
        world = std::make_unique<World>(registry, BUSWAY_SOURCE_DIR "/assets");
        World& w = *world;
        touchOnly = w.createObject("Menu");
        hint = w.createObject("Hint");
        row = w.createObject("Row");
        auto* rt = row->addComponent<RectTransform>();
        rt->anchoredPosition = {-100, -150};
        Object* host = w.createObject("Layout");
        layout = host->addComponent<DeviceLayout>();
        layout->touchOnly = {touchOnly};
        layout->keysOnly = {hint};
        layout->compact = {row};
        // In the keys layout the row's position is scaled first and shifted afterwards: -100 * 0.5
        // + 0 gives -50, and -150 * 0.5 - 40 gives -115.
        layout->compactScale = 0.5f;
        layout->compactShift = {0, -40};
        frames(1);
    }
    void TearDown() override { KeyBindings::resetToDefaults(); }
    // SetUp() adds no CanvasGroup of its own, so this relies on the frame run there having given
    // the object one.
    float alpha(Object* o) { return o->getComponent<CanvasGroup>()->alpha; }
    // Press and release get a frame each, so that the press is seen as held for one frame.
    void key(KeyCode k) {
        Input::queueKey(k, true);
        frames(1);
        Input::queueKey(k, false);
        frames(1);
    }

    ComponentRegistry registry;
    std::unique_ptr<World> world;
    Object *touchOnly = nullptr, *hint = nullptr, *row = nullptr;
    DeviceLayout* layout = nullptr;
};

TEST_F(DeviceLayoutTest, KeysFadeTheTouchPartsAndShrinkTheRowATouchUndoesIt) {
    ASSERT_FALSE(layout->keysLayoutShown()) << "no device used yet: the touch layout";
    EXPECT_EQ(alpha(touchOnly), 1.0f);
    EXPECT_EQ(alpha(hint), 0.0f);
    EXPECT_FALSE(hint->getComponent<CanvasGroup>()->blocksRaycasts);

    key(KeyCode::W);
    EXPECT_TRUE(layout->keysLayoutShown());
    EXPECT_EQ(alpha(touchOnly), 0.0f);
    // Being invisible isn't enough: a faded part that still took clicks would catch presses meant
    // for the scene.
    EXPECT_FALSE(touchOnly->getComponent<CanvasGroup>()->interactable);
    EXPECT_EQ(alpha(hint), 1.0f);
    EXPECT_FLOAT_EQ(row->transform().localScale().x, 0.5f);
    EXPECT_EQ(row->getComponent<RectTransform>()->anchoredPosition, Vec2(-50, -115));
    EXPECT_TRUE(touchOnly->activeSelf()) << "the game's own shown state is left alone";

    Input::queueTouch(3, TouchPhase::Began, Vec2(50, 50));
    frames(1);
    EXPECT_FALSE(layout->keysLayoutShown());
    EXPECT_EQ(alpha(touchOnly), 1.0f);
    EXPECT_FLOAT_EQ(row->transform().localScale().x, 1.0f);
    EXPECT_EQ(row->getComponent<RectTransform>()->anchoredPosition, Vec2(-100, -150));
}

TEST_F(DeviceLayoutTest, ADesktopWindowStartsInTheKeysLayoutAndAClickOnAButtonKeepsIt) {
    Input::setKeyboardFirst(true);
    frames(1);
    EXPECT_TRUE(layout->keysLayoutShown());

    Input::setPointerOverUiQuery([](Vec2 p) { return p.x < 100; });
    Input::queueMouseMove(Vec2(50, 50));
    Input::queueMouseButton(0, true);
    frames(1);
    Input::queueMouseButton(0, false);
    frames(1);
    EXPECT_TRUE(layout->keysLayoutShown()) << "a click on a button is the interface's";

    Input::queueMouseMove(Vec2(600, 300));
    Input::queueMouseButton(0, true);
    frames(1);
    Input::queueMouseButton(0, false);
    frames(1);
    // The query is cleared before the check, so it doesn't stay behind for other tests.
    Input::setPointerOverUiQuery(nullptr);
    EXPECT_FALSE(layout->keysLayoutShown()) << "a click on the scene asks for the touch layout";
}

TEST_F(DeviceLayoutTest, TheKeysOnlySchemeNeverShowsTheTouchLayout) {
    VehicleControls::setOnScreenControls(false);
    frames(1);
    EXPECT_TRUE(layout->keysLayoutShown());
    // The scheme is a static setting and would otherwise keep the touch layout away in later
    // tests.
    VehicleControls::setOnScreenControls(true);
}

TEST(KeyHintTest, NamesTheKeysAsBoundNow) {
    KeyBindings::resetToDefaults();
    EXPECT_EQ(KeyHint::hintFor("headlights"), "L");
    EXPECT_EQ(KeyHint::hintFor("accelerate"), "Up / W");
    EXPECT_EQ(KeyHint::hintFor("handbrake"), "Space");
    EXPECT_EQ(KeyHint::hintFor("no_such_action"), "");
    // The hint is looked up from the bindings at each call, so a new key in the first slot shows
    // up at once. An action with two keys lists both with a slash between them.
    KeyBindings::bind(Action::Headlights, 0, KeyCode::K);
    EXPECT_EQ(KeyHint::hintFor("headlights"), "K");
    // This test has no fixture to reset the bindings after it.
    KeyBindings::resetToDefaults();
}

}  // namespace
}  // namespace bw::test
