/*
 * Checks the alert box of the real main menu scene: its layout, its buttons, how it goes away, and
 * the Enter and Escape keys. The fixture loads the menu and keeps the scene's AlertMessage; each
 * test then shows an alert through it, lets frames pass and looks at the objects under the alert
 * panel. Hiding depends on scaled game time, so the tests move the clock with frames and never
 * wait in real time.
 */
#include "MenuScene.h"
#include "menus/AlertMessage.h"
#include "menus/MenuKeys.h"

namespace bw::test {
namespace {

class Alert : public MenuScene {
  protected:
    void SetUp() override {
        MenuScene::SetUp();
        // Stored before open(), because a store without this value makes the menu open the profile
        // panel instead of the main panel.
        store().setInt("ProfilePref", 1);
        open();
        alert = AlertMessage::Instance.get();
        ASSERT_NE(alert, nullptr);
    }
    const std::string panel = "Canvas/Alert/Panel";
    bool up() { return shown(panel); }
    // Sends the click straight to the panel's receiver, so no pointer position or hit test is
    // involved.
    void tap() {
        auto* r = at(panel)->getComponent<PointerEventReceiver>();
        if (r) r->dispatch(PointerEventType::PointerClick);
    }
    AlertMessage* alert = nullptr;
};

TEST_F(Alert, TheTitleBoxShowsOnlyForATitle) {
    alert->ShowAlert_Ok("", "Hello");
    EXPECT_FALSE(shown(panel + "/Box/TitleBox"));
    alert->ShowAlert_Ok("T", "Hello");
    EXPECT_TRUE(shown(panel + "/Box/TitleBox"));
    EXPECT_TRUE(shown(panel + "/Box/Ok"));
    EXPECT_FALSE(shown(panel + "/Box/Yes"));
}

TEST_F(Alert, TheBoxTakesItsShareOfTheWidthAndGrowsWithTheMessage) {
    alert->ShowAlert_Ok("", "Short");
    auto* box = at(panel + "/Box")->getComponent<RectTransform>();
    // The canvas is 1280 wide here, so the box should measure 768, give or take 1.
    EXPECT_NEAR(box->sizeDelta.x, 1280 * 0.6f, 1.0f);
    float shortHeight = box->sizeDelta.y;
    // The run of 400 letters has no space to break at, which makes this a test of long words as
    // well as of long messages.
    alert->ShowAlert_Ok("",
                        std::string(40, 'w') + " " + std::string(400, 'a') + " words words words");
    EXPECT_GT(box->sizeDelta.y, shortHeight);
}

TEST_F(Alert, AutoHideEndsAfterItsTimeOrATap) {
    alert->ShowAlert_AutoHide("", "Bye", 2.0f);
    EXPECT_TRUE(up());
    // 1.9 s is 114 frames and the next 0.2 s is 12 more, so the alert must go between 1.9 s and
    // 2.1 s.
    seconds(1.9);
    EXPECT_TRUE(up());
    seconds(0.2);
    EXPECT_FALSE(up());
    alert->ShowAlert_AutoHide("", "Bye", 2.0f);
    seconds(0.5);
    tap();
    EXPECT_FALSE(up());
}

TEST_F(Alert, AnOkAlertDuringAnAutoHideStaysUp) {
    alert->ShowAlert_AutoHide("", "Bye", 1.0f);
    alert->ShowAlert_Ok("", "Stay");
    // Runs past the 1 s of the first alert: its pending hide must not close the alert that
    // replaced it.
    seconds(1.5);
    EXPECT_TRUE(up());
    EXPECT_TRUE(shown(panel + "/Box/Ok"));
}

TEST_F(Alert, YesRunsItsOperationOnceAndATapDoesNothing) {
    int yes = 0, no = 0;
    alert->ShowAlert_YesNo(
        "Q", "Sure?", [&] { ++yes; }, [&] { ++no; });
    frames(1);
    tap();
    EXPECT_TRUE(up()) << "a Yes/No alert ignores taps";
    press(panel + "/Box/Yes");
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_FALSE(up());
}

TEST_F(Alert, WithTimeStoppedAnAutoHideAlertWaitsForATap) {
    // With a scale of 0 the frames still run but game time stands still, so the 0.5 s never pass.
    // The scale is global and is set back to 1 at the end.
    Time::setTimeScale(0.0f);
    alert->ShowAlert_AutoHide("", "Paused", 0.5f);
    seconds(2);
    EXPECT_TRUE(up());
    tap();
    EXPECT_FALSE(up());
    Time::setTimeScale(1.0f);
}

TEST_F(Alert, EscapeGoesBackOneStepAndEnterPressesTheMainButton) {
    auto* keys = at("MainMenu")->getComponent<MenuKeys>();
    ASSERT_NE(keys, nullptr);
    keys->Enter();  // the main panel's Play
    frames(1);
    EXPECT_TRUE(shown("Canvas/Garage"));
    keys->Escape();
    frames(1);
    EXPECT_FALSE(shown("Canvas/Garage"));
    EXPECT_TRUE(shown("Canvas/MainPanel"));
    keys->Escape();  // the main panel's back is Quit, which asks first
    frames(1);
    EXPECT_TRUE(shown("Canvas/Exit"));
    keys->Escape();
    frames(1);
    EXPECT_FALSE(shown("Canvas/Exit"));
    // The last Escape closed the exit question, which must count as a no.
    EXPECT_FALSE(Device::quitRequested());
}

}  // namespace
}  // namespace bw::test
