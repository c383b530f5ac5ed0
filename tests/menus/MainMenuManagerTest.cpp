/*
 * Checks how the main menu starts, reads its level and coins, hands the chosen level and bus to
 * the next scene, and opens links. Most tests seed the store, open the menu and call the manager's
 * methods directly. Some then load another scene in the same world: the store and the static state
 * last across that load, while the scene's objects do not. The link tests also cover the address
 * filter and the settings file that feeds it.
 */
#include <fstream>

#include "MenuScene.h"
#include "app/Settings.h"
#include "content/orbit/SmoothOrbitCam.h"
#include "menus/MenuLinks.h"
#include "shell/PrefKeys.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

using MainMenu = MenuScene;

TEST_F(MainMenu, FirstStartOpensTheProfileAndTheNextStartTheMainPanel) {
    open();
    EXPECT_TRUE(shown("Canvas/Profile"));
    EXPECT_FALSE(shown("Canvas/MainPanel"));
    EXPECT_EQ(store().getInt(PrefKeys::ProfilePref), 1);
    // Loading the scene again keeps the same store, so the ProfilePref written by the first start
    // decides what the second one shows.
    ASSERT_TRUE(world->loadSceneNow("main_menu"));
    frames(2);
    EXPECT_FALSE(shown("Canvas/Profile"));
    EXPECT_TRUE(shown("Canvas/MainPanel"));
}

TEST_F(MainMenu, LevelTextsAreTrimmedAndLowerCasedAndOnlyTheTenAreTaken) {
    open();
    struct Case {
        const char* text;
        int expected;  // 5: unchanged from the value set before
    } cases[] = {{"level1", 1},  {"  Level7 \t", 7}, {"LEVEL10", 10}, {"level11", 5},
                 {"level0", 5},  {"level", 5},       {"", 5},         {"level 3", 5},
                 {"level05", 5}, {"xlevel2", 5},     {"level2x", 5},  {"\nlevel9\n", 9}};
    for (const auto& c : cases) {
        // Set again for each row, so a refused text is seen by the 5 it leaves and not by the
        // result of the row before.
        menu().leveslNo = 5;
        menu().BusLevelsSelection(c.text);
        EXPECT_EQ(menu().leveslNo, c.expected) << "'" << c.text << "'";
    }
}

TEST_F(MainMenu, CoinDisplaysReadTheStoreEachFrameAndADamagedBalanceReadsZero) {
    store().setInt(PrefKeys::ProfilePref, 1);
    store().setInt(PrefKeys::Coin, 2400);
    open();
    EXPECT_EQ(text("Canvas/TopBar/Coins/Value"), "2400$");
    EXPECT_EQ(text("Canvas/Profile/Card/Coins/Value"), "2400$");
    store().setInt(PrefKeys::Coin, -500);
    frames(1);
    EXPECT_EQ(text("Canvas/TopBar/Coins/Value"), "0$");
    EXPECT_EQ(store().getInt(PrefKeys::Coin), -500) << "the stored value is left alone";
}

// The sum 2147483000 + 2400 is above the largest 32-bit int, so the balance stops at 2147483647.
// From -100 the result is 1200 and not 1100. No menu is opened: addCoins is static and works on
// the store alone.
TEST_F(MainMenu, CoinsNeverOverflowTheStoredBalance) {
    store().setInt(PrefKeys::Coin, 2147483000);
    MainMenuManager::addCoins(2400);
    EXPECT_EQ(store().getInt(PrefKeys::Coin), 2147483647);
    store().setInt(PrefKeys::Coin, -100);
    MainMenuManager::addCoins(1200);
    EXPECT_EQ(store().getInt(PrefKeys::Coin), 1200) << "a damaged balance counts as 0";
}

TEST_F(MainMenu, RewardedCoinsWithoutNetworkShowTheNoInternetPanelForOneAndAHalfSeconds) {
    store().setInt(PrefKeys::ProfilePref, 1);
    open();
    Device::setNetworkMode(NetworkMode::Off);
    EXPECT_FALSE(pressable("Canvas/TopBar/Reward")) << "no rewarded ad is loaded here";
    // Called directly, since the button cannot be pressed while no ad is loaded.
    menu().OnCoinsRewardedADButton();
    EXPECT_TRUE(shown("Canvas/NoInternet"));
    // 84 frames here and 12 more below put the two checks at 1.4 s and 1.6 s, on either side of
    // the panel's 1.5 s.
    seconds(1.4);
    EXPECT_TRUE(shown("Canvas/NoInternet"));
    seconds(0.2);
    EXPECT_FALSE(shown("Canvas/NoInternet"));
    EXPECT_EQ(store().getInt(PrefKeys::Coin), 0);
}

TEST_F(MainMenu, ModeButtonSetsModeOneAndItStaysAcrossScenes) {
    open();
    // Called twice to show that the mode is set to 1 and not counted up.
    menu().Mode1FireBase();
    menu().Mode1FireBase();
    EXPECT_EQ(MainMenuManager::mode, 1);
    ASSERT_TRUE(world->loadSceneNow("main_menu"));
    EXPECT_EQ(MainMenuManager::mode, 1);
}

TEST_F(MainMenu, TheLevelAndTheBusStayReadableAfterTheMenuSceneIsGone) {
    store().setInt(PrefKeys::ProfilePref, 1);
    open();
    menu().BusLevelsSelection("level6");
    garage().currentCar = 2;
    ASSERT_TRUE(world->loadSceneNow("render-trial"));
    frames(1);
    ASSERT_TRUE(MainMenuManager::Instance);
    EXPECT_EQ(MainMenuManager::Instance->leveslNo, 6);
    // The manager outlives its scene object: Instance still holds the level, but gameObject() is
    // null, so code in a later scene may read its values and must not reach for the object.
    EXPECT_EQ(MainMenuManager::Instance->gameObject(), nullptr);
    EXPECT_EQ(BusSelection::instance->currentCar, 2);
    ASSERT_TRUE(world->loadSceneNow("main_menu"));
    frames(1);
    EXPECT_EQ(MainMenuManager::Instance->leveslNo, 1) << "a new menu starts from the scene's value";
}

TEST_F(MainMenu, PlayStopsTheOrbitCamera) {
    open();
    ASSERT_TRUE(SmoothOrbitCam::Instance);
    EXPECT_TRUE(SmoothOrbitCam::Instance->EnableOrbiting);
    menu().Play();
    EXPECT_FALSE(SmoothOrbitCam::Instance->EnableOrbiting);
}

TEST_F(MainMenu, ALaunchRequestTakesTheBusAndLevelToTheLevelSceneOnce) {
    store().setInt(PrefKeys::ProfilePref, 1);
    store().setInt(PrefKeys::Car2, 2);
    // Bus 2 is stored as both bought and chosen, so without the request the garage would open on
    // it. Bus 3 is not bought, and the request still gets it.
    store().setInt(PrefKeys::Car, 2);  // the request's bus wins over the one chosen last time
    launchRequest().level = 4;
    launchRequest().bus = 3;
    open();
    EXPECT_EQ(menu().leveslNo, 4);
    EXPECT_EQ(garage().currentCar, 3);
    EXPECT_TRUE(shown("Canvas/Loading"));
    EXPECT_FALSE(launchRequest().level) << "consumed";
    // Waits for at most 240 frames, or 4 s, and stops as soon as the level scene is active. If the
    // time runs out, the check after the loop fails.
    for (int i = 0; i < 60 * 4 && world->activeScene()->name() != "level"; ++i)
        frames(1);
    EXPECT_EQ(world->activeScene()->name(), "level");
    EXPECT_EQ(MainMenuManager::Instance->leveslNo, 4);
    EXPECT_EQ(BusSelection::instance->currentCar, 3);
}

TEST_F(MainMenu, LinkButtonsOpenOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {{"https://busway.example.org/games", true},
                 {"http://example.org", true},
                 {"market://details?id=busway", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"https://", false},
                 {"https:///path", false},
                 {"https://example.org/a b", false},
                 {"https://example.org/\n--flag", false},
                 {"-https://example.org", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isOpenableMenuLink(c.url), c.opens) << c.url;

    open();
    // The list may already hold addresses, so the checks count from its present size.
    size_t before = Device::openedURLs().size();
    menu().Privacy();
    ASSERT_EQ(Device::openedURLs().size(), before + 1);
    EXPECT_EQ(Device::openedURLs().back(), menuLinks().privacy);
    // menuLinks() hands out shared state that outlasts this test, so the links are put back at the
    // end.
    MenuLinks saved = menuLinks();
    menuLinks().rateUs = "file:///etc/passwd";
    menu().RateUS();
    EXPECT_EQ(Device::openedURLs().size(), before + 1) << "refused";
    menuLinks() = saved;
}

TEST(MenuLinkSettings, OnlyWebAddressesAreTakenFromTheSettingsFile) {
    TempAssets dir;
    // The bad address is on the third line of the text, which is where the ":3:" in the expected
    // message comes from. The good address before it is still taken.
    dir.write("settings.toml",
              "[links]\nprivacy = \"https://example.org/privacy\"\n"
              "rate_us = \"file:///etc/passwd\"\n");
    std::vector<std::string> errors;
    Settings s = loadSettings((dir.dir() / "settings.toml").string(), errors);
    EXPECT_EQ(s.links.privacy, "https://example.org/privacy");
    EXPECT_EQ(s.links.rateUs, MenuLinks{}.rateUs) << "the default stands";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(":3: links.rate_us: expected an http or https address"),
              std::string::npos)
        << errors[0];
}

}  // namespace
}  // namespace bw::test
