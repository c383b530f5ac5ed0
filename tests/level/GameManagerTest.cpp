/*
 * Drives the level's controller through the calls behind its buttons and checks what follows in
 * the store, the analytics log, the visible objects and the active scene. A test first fills the
 * store or the launch request, then loads the level, since loading reads them, and then calls the
 * controller and runs frames until timed effects are due. The store, the launch request, the time
 * scale and the Instance pointers are global, so tests that loop over cases tear the fixture down
 * and set it up again after each one.
 */
#include "LevelFixture.h"
#include "shell/RouteKeys.h"

namespace bw::test {
namespace {

using LevelController = LevelFixture;

// The flag is stored as 1 before loading, so reading 0 afterwards shows that the level's start
// cleared it.
TEST_F(LevelController, StartsInTouchModeWithCheckResetAndTheLevelNumberShown) {
    store().setInt(PrefKeys::Check, 1);
    loadLevel(7);
    EXPECT_EQ(pref(PrefKeys::Check), 0);
    EXPECT_EQ(at("HUD/TopBar/LevelNumber")->getComponent<Text>()->text, "7");
    EXPECT_FALSE(shown("Cockpit/Weather/Rain"));
    EXPECT_FALSE(shown("HUD/CompletePanel"));
    EXPECT_FALSE(shown("HUD/FailPanel"));
}

// The stored value becomes the larger of what it was and the level plus one, capped at 10: level 3
// with 3 stored gives 4, while replaying level 5 with 7 stored keeps 7. An empty progress of 0
// still opens level 2. Each completion adds 1000 coins to the 250 already there.
TEST_F(LevelController, CompletionUnlocksTheNextLevelUpToTen) {
    struct Case {
        int level, storedBefore, storedAfter;
    } cases[] = {
        {3, 3, 4}, {9, 9, 10},  {10, 10, 10}, {1, 0, 2},
        {5, 7, 7}, {10, 9, 10},  // a level 10 started from the command line never stores 11
    };
    for (const auto& c : cases) {
        setStore(Store::inMemory());
        store().setInt(PrefKeys::Levels, c.storedBefore);
        store().setInt(PrefKeys::Coin, 250);
        loadLevel(c.level);
        gm().LevelComplete();
        EXPECT_EQ(pref(PrefKeys::Levels), c.storedAfter) << "level " << c.level;
        EXPECT_EQ(pref(PrefKeys::Coin), 1250) << "level " << c.level;
        TearDown();
        SetUp();
    }
}

// A maker's --level-file level pays as any level but opens none: "levels" stays as it was.
TEST_F(LevelController, ALevelFileFromTheCommandLineUnlocksNothing) {
    setStore(Store::inMemory());
    store().setInt(PrefKeys::Levels, 3);
    launchRequest() = LaunchRequest{};
    launchRequest().levelFile =
        std::filesystem::path(BUSWAY_SOURCE_DIR) / "assets/levels/level7.json";
    // Loading sets only the level and bus of the launch request, so the file chosen above stays in
    // it.
    loadLevel(11);
    gm().LevelComplete();
    EXPECT_EQ(pref(PrefKeys::Levels), 3);
    EXPECT_EQ(pref(PrefKeys::Coin), 1000);
    launchRequest() = LaunchRequest{};
}

// "levels" stops at 10, so only "RouteComplete" tells the map that level 10 was finished.
TEST_F(LevelController, OnlyCompletingTheLastLevelMarksTheRouteComplete) {
    struct Case {
        int level, storedBefore;
        bool levelFile;
        int routeAfter;
    } cases[] = {
        {10, 10, false, 1}, {10, 2, false, 1},  // from the command line, whatever is open
        {9, 9, false, 0},   {1, 10, false, 0},  // any other level, even with all open
        {10, 10, true, 0},                      // a maker's file played as level 10
    };
    for (const auto& c : cases) {
        setStore(Store::inMemory());
        store().setInt(PrefKeys::Levels, c.storedBefore);
        launchRequest() = LaunchRequest{};
        if (c.levelFile) {
            launchRequest().levelFile =
                std::filesystem::path(BUSWAY_SOURCE_DIR) / "assets/levels/level7.json";
            // Both the level number and this field say 10, so only the fact that a file was given
            // can keep the route unmarked.
            launchRequest().levelFileAs = 10;
        }
        loadLevel(c.level);
        gm().LevelComplete();
        EXPECT_EQ(pref(PrefKeys::RouteComplete), c.routeAfter) << "level " << c.level;
        launchRequest() = LaunchRequest{};
        TearDown();
        SetUp();
    }
}

TEST_F(LevelController, CompletingTwicePaysOnceButReportsTwiceAndTheViewsChangeAfterFourSeconds) {
    loadLevel(2);
    // Switched on by hand first, so that finding it hidden later proves the completion hid it.
    at("HUD/SkipBtn")->setActive(true);
    gm().LevelComplete();
    gm().LevelComplete();
    EXPECT_EQ(pref(PrefKeys::Coin), 1000);
    // The name is matched whole, including its trailing space.
    EXPECT_EQ(events("Level Complete: "), 2);
    EXPECT_FALSE(shown("HUD/SkipBtn"));
    EXPECT_TRUE(shown("HUD/CompletePanel/Reward"));
    EXPECT_FALSE(shown("HUD/CompletePanel/Menu"));
    // The change is bracketed: at 3.9 s the reward view still stands, and at 4.1 s the menu view
    // has replaced it.
    wait(3.9);
    EXPECT_TRUE(shown("HUD/CompletePanel/Reward"));
    wait(0.2);
    EXPECT_FALSE(shown("HUD/CompletePanel/Reward"));
    EXPECT_TRUE(shown("HUD/CompletePanel/Menu"));
    EXPECT_FALSE(shown("Buses/Bus0/All Audio Sources"));
}

// The panel's coin line says what was paid into the balance, the rewarded ad's coins included,
// in the balance's "$" form.
TEST_F(LevelController, TheCompletePanelSaysWhatCoinsItPaid) {
    store().setInt(PrefKeys::Coin, 500);
    loadLevel(2);
    gm().LevelComplete();
    wait(0.1);
    auto line = [&](const char* path) { return at(path)->getComponent<Text>()->text; };
    EXPECT_EQ(line("HUD/CompletePanel/Reward/Coins"), "+1000$ to spend");
    // Runs past the four seconds after which the menu view, with its own coin line, takes over.
    wait(4.1);
    gm().CallAdd();
    wait(0.1);
    // The line adds up what this level paid, 1000 for the completion and 1000 for the ad, and not
    // the balance, which is 500 + 2000 = 2500.
    EXPECT_EQ(line("HUD/CompletePanel/Menu/Coins"), "+2000$ to spend");
    EXPECT_EQ(pref(PrefKeys::Coin), 2500);
}

// Neither outcome blocks the other, and each call to fail is reported, so a fail followed by a
// completion still pays and opens level 2.
TEST_F(LevelController, FailAndCompleteAreIndependent) {
    loadLevel(1);
    gm().LevelFail();
    gm().LevelFail();
    EXPECT_TRUE(shown("HUD/FailPanel"));
    EXPECT_EQ(events("Level Failed: "), 2);
    gm().LevelComplete();
    EXPECT_EQ(pref(PrefKeys::Coin), 1000) << "a completion after a fail still pays";
    EXPECT_EQ(pref(PrefKeys::Levels), 2);
}

TEST_F(LevelController, PauseFreezesTheBusAndResumeBringsBackTheWeatherItHad) {
    struct Case {
        bool rain, storm;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        loadLevel(1);
        ASSERT_FALSE(shown("Cockpit/Weather/Rain"));
        // The level starts with its weather off, so each case sets its own before pausing.
        at("Cockpit/Weather/Rain")->setActive(c.rain);
        at("Cockpit/Weather/ThunderStorm")->setActive(c.storm);
        const float before = Time::timeScale();
        gm().PAUSEbutton();
        // Pausing hides the weather, so a second press that recorded it afresh would note rain and
        // storm as off, and the resume would bring back neither.
        gm().PAUSEbutton();  // a second press while paused forgets nothing
        EXPECT_TRUE(shown("HUD/PausePanel"));
        // The bus is held by making its body kinematic, which the resume has to undo.
        EXPECT_TRUE(body().isKinematic());
        EXPECT_FALSE(shown("Cockpit/Weather/Rain"));
        EXPECT_FALSE(shown("Cockpit/Weather/ThunderStorm"));
        EXPECT_FALSE(shown("Buses/Bus0/All Audio Sources"));
        EXPECT_EQ(Time::timeScale(), before) << "the pause does not stop time";
        gm().RESUMEbutton();
        EXPECT_FALSE(shown("HUD/PausePanel"));
        EXPECT_FALSE(body().isKinematic());
        EXPECT_EQ(shown("Cockpit/Weather/Rain"), c.rain);
        EXPECT_EQ(shown("Cockpit/Weather/ThunderStorm"), c.storm);
        EXPECT_TRUE(shown("Buses/Bus0/All Audio Sources"));
        TearDown();
        SetUp();
    }
}

// From level 5 on, Next leads to the menu and leaves the chosen level as it was; level 8 shows
// that this is not special to 5.
TEST_F(LevelController, NextRunsOneToFiveThenGoesHome) {
    struct Case {
        int level;
        int nextLevel;
        const char* scene;
    } cases[] = {{1, 2, "level"}, {4, 5, "level"}, {5, 5, "main_menu"}, {8, 8, "main_menu"}};
    for (const auto& c : cases) {
        loadLevel(c.level);
        // A stopped clock beforehand shows that Next itself sets the time scale back to 1.
        Time::setTimeScale(0.0f);
        gm().Next();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        // The new scene is not there as soon as the call returns; it is checked two frames later.
        frames(2);
        EXPECT_EQ(world->activeScene()->name(), c.scene) << "from level " << c.level;
        EXPECT_EQ(MainMenuManager::Instance->leveslNo, c.nextLevel) << "from level " << c.level;
        TearDown();
        SetUp();
    }
}

TEST_F(LevelController, HomeShowsTheLoadingScreenThatReachesTheMenu) {
    loadLevel(3);
    gm().HOMEbutton();
    EXPECT_TRUE(shown("HUD/BackToMainMenu"));
    // The loading screen has to run its course first, so the menu is looked for only after 156
    // frames.
    wait(2.6);
    EXPECT_EQ(world->activeScene()->name(), "main_menu");
}

TEST_F(LevelController, RestartReloadsTheSameLevel) {
    loadLevel(4);
    // Finishing the level first makes the last check count: a controller that survived the restart
    // would still be finished.
    gm().LevelComplete();
    gm().RESTARTbutton();
    frames(2);
    EXPECT_EQ(world->activeScene()->name(), "level");
    EXPECT_EQ(MainMenuManager::Instance->leveslNo, 4);
    EXPECT_FALSE(GameManager::Instance->finished()) << "a new controller";
}

TEST_F(LevelController, NoAdNoticesHideThemselves) {
    loadLevel(1);
    gm().WatchAddComplete2XReward();  // no ads facade in this world: not available
    EXPECT_TRUE(shown("HUD/AdsNotPopUp"));
    EXPECT_EQ(pref(PrefKeys::Coin), 0);
    // The notice is given just over three seconds to take itself down.
    wait(3.1);
    EXPECT_FALSE(shown("HUD/AdsNotPopUp"));
    // oofpanel is only asked to hide the notice, so the test shows it first; it must go between
    // 1.0 and 1.3 s after the call.
    at("HUD/NoAd")->setActive(true);
    gm().oofpanel();
    wait(1.0);
    EXPECT_TRUE(shown("HUD/NoAd"));
    wait(0.3);
    EXPECT_FALSE(shown("HUD/NoAd"));
    // Unlike a completion, which pays once per level, each of these calls adds 1000.
    gm().CallAdd();
    gm().CallAdd();
    EXPECT_EQ(pref(PrefKeys::Coin), 2000) << "every reward report pays";
}

TEST_F(LevelController, TheChosenBusIsSwitchedOn) {
    // Models exist for 0 to 3; 7 stands for a choice without a model, where all four must stay
    // off.
    for (int n : {0, 1, 2, 3, 7}) {
        loadLevel(1, n);
        for (int m = 0; m < 4; ++m) {
            EXPECT_EQ(shown("Buses/Bus" + std::to_string(m)), m == n)
                << "bus " << n << " model " << m;
        }
        // Null when no model matches the choice; the fixture's bus helpers must not be used then,
        // as they dereference the player script.
        Object* active = ActiveBus::Instance->ActivePlayer.get();
        if (n <= 3) {
            EXPECT_EQ(active, at("Buses/Bus" + std::to_string(n)));
            EXPECT_EQ(PlayerScript::Instance->gameObject(), active);
        } else {
            EXPECT_FALSE(active);
            EXPECT_FALSE(PlayerScript::Instance) << "no bus, no player script";
            DoorController::Instance->TabToOpenDoor();  // does nothing, and does not crash
        }
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace bw::test
