/*
 * Loads one small user interface and works its widgets as a player would, by pressing, sliding and
 * typing. Bindings in the scene lead from the button and the slider to a Recorder, whose value
 * adds up the amounts it receives and so shows which events fired. The input field instead updates
 * a text and a hint, which needs a frame to pass. Image and Text are also tested alone, without a
 * world.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Widgets.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

class Widgets : public ::testing::Test {
  protected:
    void SetUp() override {
        registerCoreComponents(registry);
        registry.add<Recorder>("Recorder");
        journal().clear();
        assets.scene("ui", R"({"objects": [
          {"name": "Target", "components": [{"type": "Recorder"}]},
          {"name": "Panel", "children": [
            {"name": "Ok", "components": [{"type": "Button", "onClick": [
                {"target": "Target", "call": "Recorder.Bump", "arg": 5},
                {"target": "Panel/Popup", "call": "Object.SetActive", "arg": true}]}]},
            {"name": "Popup", "active": false},
            {"name": "Volume", "components": [{"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true,
                "onValueChanged": [{"target": "Target", "call": "Recorder.Bump"}]}]},
            {"name": "Name", "components": [{"type": "InputField", "characterLimit": 4,
                "placeholder": "Panel/Hint", "textComponent": "Panel/Typed"}]},
            {"name": "Hint", "components": [{"type": "Text", "text": "Enter your name:"}]},
            {"name": "Typed", "components": [{"type": "Text"}]}
          ]}]})");
        // If this fails, the test body does not run, so no test works with an unset target.
        ASSERT_TRUE(world.loadSceneNow("ui"));
        target = world.findPath("Target")->getComponent<Recorder>();
    }
    ComponentRegistry registry;
    TempAssets assets;
    World world{registry, assets.dir()};
    // Points into the world and owns nothing, so it must not be used once the Target object has
    // been destroyed.
    Recorder* target = nullptr;
};

TEST_F(Widgets, AButtonRunsItsBindingsOnlyWhenShownAndPressable) {
    auto* ok = world.findPath("Panel/Ok")->getComponent<Button>();
    EXPECT_TRUE(ok->press());
    EXPECT_EQ(target->value, 5);
    EXPECT_TRUE(world.findPath("Panel/Popup")->activeInHierarchy());
    ok->interactable = false;
    EXPECT_FALSE(ok->press());
    ok->interactable = true;
    world.findPath("Panel")->setActive(false);
    EXPECT_FALSE(ok->press());
    // Each successful press adds 5, so the total shows that neither the disabled nor the hidden
    // button ran its bindings.
    EXPECT_EQ(target->value, 5);
    world.findPath("Panel")->setActive(true);
    int listened = 0;
    ok->onClick.addListener([&] { ++listened; });
    world.destroy(world.findPath("Target"));
    // The destroy request is carried out during a frame, so the press that follows finds the
    // binding's target gone.
    world.frame(kFixedStep);
    EXPECT_TRUE(ok->press()) << "a binding whose target is gone is skipped, listeners still run";
    EXPECT_EQ(listened, 1);
}

TEST_F(Widgets, SliderClampsAndTellsItsValueOnceAChange) {
    auto* volume = world.findPath("Panel/Volume")->getComponent<Slider>();
    volume->setValue(3.4f);
    EXPECT_FLOAT_EQ(volume->value(), 3.0f);
    EXPECT_EQ(target->value, 3) << "the binding without an arg receives the slider's value";
    volume->setValue(3.2f);  // rounds to the same whole number: no event
    EXPECT_EQ(target->value, 3);
    volume->setValue(99);
    EXPECT_FLOAT_EQ(volume->value(), 10.0f);
    EXPECT_FLOAT_EQ(volume->normalizedValue(), 1.0f);
    // Clamps to 0 like setValue but fires no event. The total of 13 is the 3 from the first change
    // plus the 10 from the clamped 99.
    volume->setValueWithoutNotify(-5);
    EXPECT_FLOAT_EQ(volume->value(), 0.0f);
    EXPECT_EQ(target->value, 13);
}

TEST_F(Widgets, InputFieldLimitsCharactersNotBytesAndShowsItsPlaceholderWhenEmpty) {
    auto* field = world.findPath("Panel/Name")->getComponent<InputField>();
    std::string ended;
    field->onEndEdit.addListener([&](std::string t) { ended = t; });
    // In UTF-8 the ë takes two bytes, so the four characters kept are five bytes. A limit counted
    // in bytes would lose the space.
    field->setText("Zoë Åberg");
    EXPECT_EQ(field->text, "Zoë ") << "four characters, the ë kept whole";
    world.frame(kFixedStep);
    EXPECT_EQ(world.findPath("Panel/Typed")->getComponent<Text>()->text, "Zoë ");
    EXPECT_FALSE(world.findPath("Panel/Hint")->activeSelf());
    field->submit();
    EXPECT_EQ(ended, "Zoë ");
    field->setText("");
    // The field's text changes at once, but the typed text and the hint follow only when a frame
    // runs.
    world.frame(kFixedStep);
    EXPECT_TRUE(world.findPath("Panel/Hint")->activeSelf());
}

TEST_F(Widgets, ImagesClampFillAndTextsStripRichTags) {
    Image img;
    img.setFillAmount(1.5f);
    EXPECT_FLOAT_EQ(img.fillAmount, 1.0f);
    img.setFillAmount(-1);
    EXPECT_FLOAT_EQ(img.fillAmount, 0.0f);
    // The last "<" has no closing bracket after it, so it is ordinary text and stays.
    EXPECT_EQ(Text::stripRichText("<b>5</b> <color=#ff0000>coins</color> <size=20>!</size> a<b"),
              "5 coins ! a<b");
    Text t;
    t.fontSize = 20;
    t.text = "one\ntwo";
    // At a width of 1000 neither line wraps, so only the line break counts: two lines of 20 times
    // 1.2 give 48.
    EXPECT_FLOAT_EQ(t.preferredHeight(1000), 2 * 20 * 1.2f);
}

}  // namespace
}  // namespace bw::test
