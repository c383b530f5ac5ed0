/*
 * Checks the profile card and the settings panel: what they show for given stored values, and what
 * they store when the player types, saves or moves a slider. The rule behind most of the tests is
 * that display and storage are separate. A name that is too long, broken text or an index out of
 * range is shown in a usable form, while the stored value stays as it was. Tests with a case table
 * call SetUp and TearDown for each row, so no stored value carries over to the next.
 */
#include <cmath>
#include <limits>

#include "MenuScene.h"
#include "menus/profileListener.h"
#include "menus/settingListner.h"
#include "platform/ui/Utf8.h"
#include "shell/PrefKeys.h"

namespace bw::test {
namespace {

using ProfileSettings = MenuScene;
const std::string kCard = "Canvas/Profile/Card";

// A half goes to the even neighbour: 12.5 gives 12 and 37.5 gives 38, 0.5 gives 0 and 1.5 gives 2.
// NaN has no percentage and reads as 0.
TEST_F(ProfileSettings, PercentagesRoundHalfToEven) {
    struct Case {
        float v;
        const char* text;
    } cases[] = {{0.125f, "12"}, {0.375f, "38"}, {0.5f, "50"},  {1.0f, "100"},
                 {0.0f, "0"},    {0.005f, "0"},  {0.015f, "2"}, {std::nanf(""), "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(settingListner::percentText(c.v), c.text) << c.v;
}

TEST_F(ProfileSettings, AFirstStartShowsTheFirstAvatarFlagAndPage) {
    open();
    EXPECT_TRUE(shown(kCard + "/Shown/Avatar0"));
    EXPECT_TRUE(shown(kCard + "/Shown/Flag0"));
    EXPECT_TRUE(shown(kCard + "/AvatarSection"));
    EXPECT_FALSE(shown(kCard + "/FlagSection"));
    EXPECT_EQ(text(kCard + "/DisplayName"), "Enter your name:");
}

TEST_F(ProfileSettings, SavingOnlyAnAgeLeavesTheNameAbsent) {
    open();
    at(kCard + "/Age")->getComponent<InputField>()->setText("12");
    press(kCard + "/Save");
    EXPECT_EQ(store().getString(PrefKeys::PlayerAge), "12");
    // The key must be absent, not stored as an empty name: the prompt has to come back after the
    // reload below.
    EXPECT_FALSE(store().hasKey(PrefKeys::PlayerName));
    ASSERT_TRUE(world->loadSceneNow("main_menu"));
    frames(1);
    // The second start opens the main panel, so the profile has to be switched on by hand.
    at("Canvas/Profile")->setActive(true);
    frames(1);
    EXPECT_EQ(text(kCard + "/DisplayName"), "Enter your name:");
    EXPECT_EQ(text(kCard + "/DisplayAge"), "12");
}

// The shown name has room for 24 characters, the ellipsis included. "Jo Ann Lee Kim Ray Roe Oy"
// has 25, so its last word goes. A hyphen is a place to cut too, as after "Alexander", and a
// single long word is cut after 23 characters.
TEST_F(ProfileSettings, ALongNameIsKeptWholeAndShownCutBetweenWords) {
    struct Case {
        std::string typed, shown;
    } cases[] = {
        {"Ada Lovelace-Byron the Second", "Ada Lovelace-Byron the\u2026"},
        {"Ada Lovelace-Byron", "Ada Lovelace-Byron"},
        {"Maximilian Alexander-Konstantin", "Maximilian Alexander\u2026"},
        {"Bartholomew Fitzgeraldson Smythe", "Bartholomew\u2026"},
        {"Ana Zo\u00eb Bj\u00f6rk Sigur\u00f0ard\u00f3ttir", "Ana Zo\u00eb Bj\u00f6rk\u2026"},
        {"Supercalifragilisticexpialidoc", "Supercalifragilisticexp\u2026"},
        {"Jo Ann Lee Kim Ray Roe Oy", "Jo Ann Lee Kim Ray Roe\u2026"},
    };
    for (const auto& c : cases) {
        SetUp();
        open();
        auto* field = at(kCard + "/Name")->getComponent<InputField>();
        field->setText(c.typed);
        EXPECT_EQ(field->text, c.typed) << "the field takes the whole name";
        press(kCard + "/Save");
        EXPECT_EQ(store().getString(PrefKeys::PlayerName), c.typed);
        EXPECT_EQ(text(kCard + "/DisplayName"), c.shown);
        // Counts characters, not bytes: the accented letters and the ellipsis take more than one
        // byte each.
        EXPECT_LE(utf8::length(c.shown), profileListener::kShownCharacters) << c.typed;
        TearDown();
    }
}

TEST_F(ProfileSettings, AnyPageIndexButZeroShowsTheFlagsAndIsStoredAsGiven) {
    open();
    auto* profile = at("Canvas/Profile")->getComponent<profileListener>();
    // The index is stored as 2 and is not reduced to 1, although there are just two pages to show.
    profile->selectOpitions(2);
    EXPECT_TRUE(shown(kCard + "/FlagSection"));
    EXPECT_FALSE(shown(kCard + "/AvatarSection"));
    EXPECT_EQ(store().getInt(PrefKeys::OptionsPref), 2);
    profile->selectOpitions(0);
    EXPECT_TRUE(shown(kCard + "/AvatarSection"));
}

TEST_F(ProfileSettings, DamagedStoredProfileValuesShowSaneOnesAndStayStored) {
    std::string longName(10000, 'x');
    // None of the three last bytes forms a character: 0xFF and 0xFE never occur in UTF-8, and 0xC3
    // lacks the byte that should follow it. Each is shown as its own replacement character.
    std::string badUtf8 = "Bob\xff\xfe\xc3";
    struct Case {
        std::string stored;
        std::string shown;
    } cases[] = {{longName, std::string(23, 'x') + "\u2026"},
                 {badUtf8, "Bob\uFFFD\uFFFD\uFFFD"},
                 {"Zo\u00eb", "Zo\u00eb"}};
    for (const auto& c : cases) {
        SetUp();
        store().setString(PrefKeys::PlayerName, c.stored);
        // Neither 99 nor -3 names a picture, so the first avatar and the first flag are shown.
        store().setInt(PrefKeys::AvatarPref, 99);
        store().setInt(PrefKeys::FlagPref, -3);
        open();
        EXPECT_EQ(text(kCard + "/DisplayName"), c.shown);
        EXPECT_TRUE(shown(kCard + "/Shown/Avatar0"));
        EXPECT_TRUE(shown(kCard + "/Shown/Flag0"));
        EXPECT_EQ(store().getString(PrefKeys::PlayerName), c.stored);
        EXPECT_EQ(store().getInt(PrefKeys::AvatarPref), 99);
        TearDown();
    }
}

TEST_F(ProfileSettings, SlidersDriveTheMusicAndAreStoredEveryFrame) {
    store().setInt(PrefKeys::ProfilePref, 1);
    open();
    auto* slider = at("Canvas/Settings/Card/Music/Slider")->getComponent<Slider>();
    slider->setValue(0.3f);
    frames(1);
    EXPECT_FLOAT_EQ(at("MenuAudio/Music")->getComponent<AudioSource>()->volume, 0.3f)
        << "the music follows the slider while the panel is closed too";
    EXPECT_FLOAT_EQ(store().getFloat(PrefKeys::MusicSlider), 0.3f);
    at("Canvas/Settings/Card/Effects/Slider")->getComponent<Slider>()->setValue(0.5f);
    frames(1);
    EXPECT_FLOAT_EQ(at("MenuAudio/Click")->getComponent<AudioSource>()->volume, 0.5f);
}

TEST_F(ProfileSettings, StoredVolumesComeBackAndDamagedOnesAreLeftAlone) {
    store().setInt(PrefKeys::ProfilePref, 1);
    // Three kinds of stored volume: NaN is ignored and the slider keeps the 0.6 from the scene,
    // 0.25 is taken and reads 25, and 7 is cut to the slider's top and reads 100.
    store().setFloat(PrefKeys::MusicSlider, std::numeric_limits<float>::quiet_NaN());
    store().setFloat(PrefKeys::Sfx, 0.25f);
    store().setFloat(PrefKeys::SoundSlider, 7.0f);
    open();
    EXPECT_FLOAT_EQ(at("Canvas/Settings/Card/Music/Slider")->getComponent<Slider>()->value(), 0.6f)
        << "the scene's value";
    EXPECT_EQ(text("Canvas/Settings/Card/Effects/Value"), "25");
    EXPECT_EQ(text("Canvas/Settings/Card/Sound/Value"), "100") << "clamped to the slider";
    EXPECT_FLOAT_EQ(at("MenuAudio/Music")->getComponent<AudioSource>()->volume, 0.6f);
}

TEST_F(ProfileSettings, OneControlButtonIsHighlighted) {
    store().setInt(PrefKeys::ProfilePref, 1);
    open();
    press("Canvas/MainPanel/Settings");
    press("Canvas/Settings/Card/Controls/Wheel");
    EXPECT_EQ(store().getInt(PrefKeys::ControlButton), 1);
    EXPECT_TRUE(shown("Canvas/Settings/Card/Controls/Wheel/Highlight"));
    // Reads the highlight's own flag. shown() would also be false if a parent were hidden, which
    // would prove nothing about the highlight.
    EXPECT_FALSE(at("Canvas/Settings/Card/Controls/Buttons/Highlight")->activeSelf());
}

}  // namespace
}  // namespace bw::test
