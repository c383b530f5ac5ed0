/*
 * Presses the cockpit's buttons by calling their handlers directly in the loaded level scene,
 * steps the world by a measured time, and then reads back what the player would see or hear: shown
 * objects, button sprites, labels, sounds and the state of the bus. The handlers start effects
 * that finish later, so most checks depend on the seconds stepped since the press. Tests that loop
 * over levels drop the world and load another one for each row.
 */
#include <gtest/gtest.h>

#include "level/cockpit/WeatherEffect.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Widgets.h"
#include "platform/vehicle/BusVehicle.h"
#include "support/LevelSceneFixture.h"

namespace bw::test {
namespace {

// Level 7 hands over at once (no intro), so the cockpit can be pressed straight away.
class Cockpit : public LevelSceneFixture {
  protected:
    void SetUp() override {
        LevelSceneFixture::SetUp();
        load(7);
    }
    // Neither the object nor its image is checked for null, so the path must name an object that
    // carries an Image.
    std::string sprite(const std::string& path) {
        return find(path)->getComponent<Image>()->sprite;
    }
    Object* camera() { return find("Cutscenes/RccCamera/Pivot/Camera"); }
};

TEST_F(Cockpit, EngineStartShakesTheCameraAndShowsTheControlsAfterOneAndAHalfSeconds) {
    // The resting place is set off centre on purpose. The shake replaces x and y with values round
    // zero instead of adding to them, so an x of 0.3 lies outside the 0.1 limit and the shaken and
    // restored positions can't be confused.
    camera()->transform().setLocalPosition(Vec3(0.3f, 0.2f, -0.5f));
    cockpit().EngineStart();
    float maxOffset = 0;
    bool moved = false;
    for (int f = 0; f < 30; ++f) {  // the shake's 0.5 s
        world->frame(kFixedStep);
        Vec3 p = camera()->transform().localPosition();
        // A frame that is already back at rest must not be measured, since its x of 0.3 would
        // break the limit checked below.
        if (p == Vec3(0.3f, 0.2f, -0.5f)) continue;  // restored
        maxOffset = std::max({maxOffset, std::abs(p.x), std::abs(p.y)});
        moved = true;
        EXPECT_FLOAT_EQ(p.z, -0.5f);
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(maxOffset, 0.1f + 1e-6f);  // jitters round x = y = 0, within the magnitude
    // This makes 0.8 s since the press: the shake is over and the camera is back exactly where it
    // was, but the controls are still to come.
    advance(0.3);
    EXPECT_EQ(camera()->transform().localPosition(), Vec3(0.3f, 0.2f, -0.5f));
    EXPECT_TRUE(shown("Cutscenes/RccCamera"));
    EXPECT_FALSE(shown("Cockpit/Buttons"));
    advance(0.75);  // 1.55 s after the press
    EXPECT_TRUE(shown("Cockpit/Buttons"));
    EXPECT_TRUE(shown("Cockpit/Audio/GPMusic"));
    EXPECT_FALSE(shown("Cockpit/EngineStart"));
    EXPECT_TRUE(BusVehicle::active()->engineRunning());
}

// Until its button is pressed the bus waits for its start: the keys do not drive it and the
// read-out does not claim the engine runs.
TEST_F(Cockpit, TheBusWaitsForItsStartWhileTheStartButtonShows) {
    advance(9);  // the hand-over's instruction, then the start button
    ASSERT_TRUE(shown("Cockpit/EngineStart"));
    BusVehicle* bus = BusVehicle::active();
    ASSERT_NE(bus, nullptr);
    EXPECT_TRUE(bus->awaitingStart());
    // The driving time is compared for exact equality after a further second, which holds because
    // the counter doesn't move at all while the bus waits.
    double driven = bus->engineSeconds();
    advance(1);
    EXPECT_EQ(bus->engineSeconds(), driven) << "waiting is not driving";
    cockpit().EngineStart();
    advance(0.5);
    EXPECT_FALSE(bus->awaitingStart()) << "started at the press, while the button still fades";
    EXPECT_TRUE(bus->engineRunning());
    advance(1.5);
    EXPECT_FALSE(bus->awaitingStart());
}

TEST_F(Cockpit, EngineStartWithoutABusStillShowsTheControls) {
    world->destroy(find("Bus"));
    // Some time is stepped before the active bus is asked for, and the assertion below makes sure
    // that the press really happens without one.
    advance(0.1);
    ASSERT_EQ(BusVehicle::active(), nullptr);
    Vec3 before = camera()->transform().localPosition();
    cockpit().EngineStart();
    // At 0.2 s a shake of 0.5 s would be in full swing, so an unmoved camera means that none was
    // started.
    advance(0.2);
    EXPECT_EQ(camera()->transform().localPosition(), before);
    // Together with the 0.2 s above this is 1.55 s after the press, the same moment at which the
    // controls are checked when there is a bus.
    advance(1.35);
    EXPECT_TRUE(shown("Cockpit/Buttons"));
}

// One row for each menu. The member pointer is the handler that both opens and closes it, the
// index is what menuOpen() takes, and the path leads to the button whose sprite changes and which
// holds the Items.
struct MenuCase {
    const char* name;
    void (CockpitControls::*press)();
    int index;
    const char* path;
};
const MenuCase kMenus[] = {
    {"horn", &CockpitControls::HornMainOpen, 0, "Cockpit/Buttons/HornMenu"},
    {"main controls", &CockpitControls::MainControlOpen, 1, "Cockpit/Buttons/MainControlMenu"},
    {"music", &CockpitControls::MainMusic, 2, "Cockpit/Buttons/MusicMenu"},
};

TEST_F(Cockpit, MenusOpenAndCloseOneSecondAfterTheClosingPress) {
    cockpit().EngineStart();  // the menus are part of the controls shown after it
    advance(1.6);
    for (const auto& m : kMenus) {
        Object* items = find(std::string(m.path) + "/Items");
        // Counts how many of the first three items are switched on, each flag adding 0 or 1. It
        // reads the item's own flag, so an item that is still sliding back counts as shown.
        auto itemsShown = [&] {
            int n = 0;
            for (size_t i = 0; i < 3; ++i)
                n += items->child(i)->activeSelf();
            return n;
        };
        (cockpit().*m.press)();
        EXPECT_EQ(itemsShown(), 3) << m.name;
        EXPECT_EQ(sprite(m.path), "close") << m.name;
        advance(0.5);  // the items slide out
        // The last item's tween stands for the slide: its position is 1 when the item is fully out
        // and falls back towards 0 after the closing press.
        auto* tween = items->child(2)->getComponent<TweenAnimation>();
        EXPECT_NEAR(tween->position(), 1.0f, 1e-4f) << m.name;
        (cockpit().*m.press)();
        // The open flag drops at the press itself, while the items and the sprite wait for the end
        // of the second.
        EXPECT_FALSE(cockpit().menuOpen(m.index)) << m.name;
        advance(0.5);
        EXPECT_EQ(itemsShown(), 3) << m.name << ": still sliding back";
        EXPECT_LT(tween->position(), 0.2f) << m.name;
        // Now 1.05 s have passed since the closing press, so the delayed part has run: the items
        // are hidden and the sprite is a plus again.
        advance(0.55);
        EXPECT_EQ(itemsShown(), 0) << m.name;
        EXPECT_EQ(sprite(m.path), "plus") << m.name;
    }
}

// The close is a delayed action that a new press doesn't cancel. With the closing press at 0 s and
// the reopening at 0.4 s, it still fires at about 1 s and hides the items, and the check comes at
// 1.1 s. The open flag isn't touched by it, so flag and items disagree until the next press.
TEST_F(Cockpit, AMenuReopenedWithinItsClosingSecondIsStillHiddenByThePendingClose) {
    for (const auto& m : kMenus) {
        Object* items = find(std::string(m.path) + "/Items");
        (cockpit().*m.press)();
        advance(0.5);
        (cockpit().*m.press)();  // close
        advance(0.4);
        (cockpit().*m.press)();  // open again within the second
        EXPECT_TRUE(items->child(0)->activeSelf()) << m.name;
        EXPECT_TRUE(cockpit().menuOpen(m.index)) << m.name;
        advance(0.7);  // 1.1 s after the close
        EXPECT_FALSE(items->child(0)->activeSelf()) << m.name;
        EXPECT_EQ(sprite(m.path), "plus") << m.name;
        EXPECT_TRUE(cockpit().menuOpen(m.index)) << m.name << ": the flag stays set";
        (cockpit().*m.press)();  // so this press closes once more
        EXPECT_FALSE(cockpit().menuOpen(m.index)) << m.name;
        EXPECT_FALSE(items->child(0)->activeSelf()) << m.name;
        // Lets the close started by the last press run out before the next menu is tried.
        advance(1.1);
    }
}

TEST_F(Cockpit, WeatherWithoutNetworkOrAdsShowsTheNoticeAndChangesNothing) {
    struct Case {
        const char* name;
        void (CockpitControls::*press)();
        bool network;
        const char* notice;
        bool noticeStays;
    } cases[] = {
        {"rain offline", &CockpitControls::RainEnable, false, "Cockpit/Notices/NoInternet", true},
        {"storm offline", &CockpitControls::EnableThurnder, false, "Cockpit/Notices/NoInternet",
         true},
        {"rain, no ad", &CockpitControls::RainEnable, true, "Cockpit/Notices/NoAd", false},
        {"storm, no ad", &CockpitControls::EnableThurnder, true, "Cockpit/Notices/NoAd", false},
    };
    advance(1);  // the hand-over of level 7 switched the weather on
    for (const auto& c : cases) {
        Device::setNetworkMode(c.network ? NetworkMode::On : NetworkMode::Off);
        // The offline notice stays up after its case, so without this the next offline row would
        // find it already shown and pass whatever its press did.
        find(c.notice)->setActive(false);
        // The sprite and the rain flag are read before the press because the test asks for no
        // change, not for a particular value.
        std::string rainSprite = sprite("Cockpit/Buttons/Row/Rain");
        const bool raining = cockpit().raining();
        (cockpit().*c.press)();
        EXPECT_TRUE(shown(c.notice)) << c.name;
        advance(1.25);
        EXPECT_EQ(shown(c.notice), c.noticeStays) << c.name;
        EXPECT_TRUE(shown("Cockpit/Weather/Rain")) << c.name;
        EXPECT_TRUE(shown("Cockpit/Weather/ThunderStorm")) << c.name;
        EXPECT_EQ(cockpit().raining(), raining) << c.name;
        EXPECT_FALSE(cockpit().stormSwitchedOff()) << c.name;
        EXPECT_EQ(sprite("Cockpit/Buttons/Row/Rain"), rainSprite) << c.name;
    }
}

// The rain switch starts from the rain the level starts with: on in a level that starts in
// the rain (its first paid press stops it), off in a dry one; the label says what a press does.
TEST_F(Cockpit, TheRainSwitchStartsFromTheRainShownAtTheLevelsStart) {
    struct Case {
        int level;
        bool raining;
        const char* sprite;
        const char* label;
    } cases[] = {{7, true, "circle", "Rain off"},
                 {10, true, "circle", "Rain off"},
                 {9, false, "ring", "Rain"},
                 {1, false, "ring", "Rain"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // SetUp() has already loaded level 7, so the world in place is dropped before the row's
        // own level is built.
        world.reset();
        load(c.level);
        EXPECT_FALSE(cockpit().raining()) << "nothing is switched before the level starts";
        advance(1);
        // A second after loading, the visible rain, the flag, the sprite and the label must all
        // agree. If one lagged behind, the driver's first press would do the opposite of what the
        // button says.
        EXPECT_EQ(shown("Cockpit/Weather/Rain"), c.raining);
        EXPECT_EQ(cockpit().raining(), c.raining);
        EXPECT_EQ(sprite("Cockpit/Buttons/Row/Rain"), c.sprite);
        EXPECT_EQ(find("Cockpit/Buttons/Row/Rain/Label")->getComponent<Text>()->text, c.label);
    }
}

// The lights come on by themselves in the rain and at night (the tail lamps with them), with
// the switch showing it; switched off by the driver, they stay off while the rain goes on.
TEST_F(Cockpit, TheLightsComeOnByThemselvesInTheRainAndAtNight) {
    struct Case {
        int level;
        bool lit;
    } cases[] = {{7, true}, {10, true}, {9, false}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        world.reset();
        load(c.level);
        advance(2);
        Object* lamps = find("Bus")->findChild("Headlights");
        ASSERT_NE(lamps, nullptr);
        EXPECT_EQ(lamps->activeSelf(), c.lit);
        EXPECT_EQ(cockpit().headlightsOn(), c.lit);
        EXPECT_EQ(sprite("Cockpit/Buttons/Row/Headlights"), c.lit ? "circle" : "ring");
        // The tail lamp is looked for below the Headlights object, so the switch that shows or
        // hides that object covers both.
        ASSERT_NE(lamps->findChild("TailL"), nullptr) << "the tail lamps light with the lights";
        // In a dry level the lamps are already off, and a press would turn them on instead of
        // testing that they stay off.
        if (!c.lit) continue;
        cockpit().headLight();
        // Two more seconds of the same rain or night give the automatic switching time to act
        // again if it ignored the driver's choice.
        advance(2);
        EXPECT_FALSE(lamps->activeSelf()) << "switched off, they came on again";
    }
}

TEST_F(Cockpit, WiperHeadlightsAndSeatBeltToggle) {
    Object* bus = find("Bus");
    auto* sweep = bus->findChild("Wiper")->getComponent<Animator>();
    ASSERT_FALSE(sweep->enabled());
    cockpit().WraperControl();
    EXPECT_TRUE(sweep->enabled());
    EXPECT_EQ(sprite("Cockpit/Buttons/Row/Wiper"), "circle");
    // The animator needs some frames after being enabled before it reports a state.
    advance(0.5);
    EXPECT_NE(sweep->currentState(), "");
    cockpit().WraperControl();
    EXPECT_FALSE(sweep->enabled());
    EXPECT_EQ(sprite("Cockpit/Buttons/Row/Wiper"), "ring");

    // Level 7 starts in the rain, so its lights may be on by themselves already.
    Object* lamps = bus->findChild("Headlights");
    // The starting state is read rather than assumed, and the two presses are checked against it:
    // the first turns it over, the second brings it back.
    bool before = cockpit().headlightsOn();
    EXPECT_EQ(lamps->activeSelf(), before);
    cockpit().headLight();
    EXPECT_EQ(lamps->activeSelf(), !before);
    EXPECT_EQ(cockpit().headlightsOn(), !before);
    cockpit().headLight();
    EXPECT_EQ(lamps->activeSelf(), before);

    // The third row starts from 5, a value that is neither on nor off, and shows that it is
    // treated like 1: the press sets 0 and reports the belt as off.
    struct SeatCase {
        int before, after;
        const char* line;
    } seats[] = {{0, 1, "Seat Bilt on"}, {1, 0, "Seat Bilt off"}, {5, 0, "Seat Bilt off"}};
    for (const auto& s : seats) {
        // A capture for each row keeps the lines of earlier presses out of the count, which has to
        // be exactly one.
        LogCapture log;
        cockpit().Seat = s.before;
        cockpit().SeatBalt();
        EXPECT_EQ(cockpit().Seat, s.after) << s.before;
        EXPECT_EQ(find("Cockpit/Buttons/BeltOn")->activeSelf(), s.after == 1) << s.before;
        EXPECT_EQ(find("Cockpit/Buttons/BeltArrow")->activeSelf(), s.after == 0) << s.before;
        EXPECT_EQ(log.countExact(s.line), 1) << s.before;
    }
}

TEST_F(Cockpit, MenuItemsSoundTheHornSwitchIndicatorsAndChangeTheMusic) {
    auto* horn = find("Cockpit/Audio/Horn")->getComponent<AudioSource>();
    cockpit().Horn(1);
    EXPECT_TRUE(horn->isPlaying());
    EXPECT_LT(horn->pitch, 1.0f);
    cockpit().Indicators(1);
    EXPECT_EQ(BusVehicle::active()->indicators(), IndicatorState::Left);
    // The same indicator pressed a second time switches it off again, so the handler is a toggle
    // for its side.
    cockpit().Indicators(1);
    EXPECT_EQ(BusVehicle::active()->indicators(), IndicatorState::Off);
    auto* music = find("Cockpit/Audio/GPMusic")->getComponent<AudioSource>();
    cockpit().PlayMusic(1);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip, "music2");
    cockpit().StopMusic();
    EXPECT_FALSE(music->isPlaying());
    // The music was stopped just before, so this would catch an index out of range that started
    // some track.
    cockpit().PlayMusic(7);  // no such track: nothing changes
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(Cockpit, TheStormStrikesLightningWithThunderAfterItUntilItIsHidden) {
    advance(0.7);  // the hand-over switched the weather on
    auto* storm = find("Cockpit/Weather/ThunderStorm")->getComponent<WeatherEffect>();
    auto* rain = find("Cockpit/Weather/Rain")->getComponent<AudioSource>();
    EXPECT_TRUE(rain->isPlaying());
    // About 2.2 s in, the first flash has struck but its thunder is still on the way. At 4.5 s the
    // thunder has been counted too.
    advance(1.5);
    EXPECT_EQ(storm->strikes(), 1);
    EXPECT_EQ(storm->thunders(), 0);  // the thunder comes later
    advance(2.3);
    EXPECT_EQ(storm->thunders(), 1);
    advance(30);
    // The count is taken before the storm is hidden. In the 30 s before, it grew to three or more,
    // so the same count after another 30 s means that striking has stopped and isn't just pausing.
    int strikes = storm->strikes();
    EXPECT_GE(strikes, 3);
    find("Cockpit/Weather/ThunderStorm")->setActive(false);
    advance(30);
    EXPECT_EQ(storm->strikes(), strikes);
}

}  // namespace
}  // namespace bw::test
