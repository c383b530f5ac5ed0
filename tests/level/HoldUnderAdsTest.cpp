// A full-screen ad over a level holds the level still: nothing of it may happen unseen.
#include "LevelFixture.h"

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "level/HoldUnderAds.h"

namespace bw::test {
namespace {

class HoldingUnderAds : public LevelFixture {
  protected:
    void TearDown() override {
        LevelFixture::TearDown();
        AdsController::Instance.reset();
        Time::setHeld(false);
    }
    // The ads object of the start-up scene, with nothing configured: the test raises the
    // manager's showing flag itself, as the ad network does while an ad is up.
    AdmobManager& adsObject() {
        Object* ads = world->createObject("Ads");
        auto* m = ads->addComponent<AdmobManager>();
        ads->addComponent<AdsController>();
        return *m;
    }
    HoldUnderAds& holder() { return *at("GameManager")->getComponent<HoldUnderAds>(); }
};

TEST_F(HoldingUnderAds, TheBusStandsStillUnderAnAdAndDrivesOnAfterIt) {
    loadLevel(1);
    AdmobManager& ads = adsObject();
    frames(2);
    body().setVelocity(bus().transform().forward() * 10.0f);
    wait(0.5);
    ASSERT_GT(glm::length(body().velocity()), 5.0f) << "the bus rolls before the ad";

    ads.isShowingRewarded = true;
    frames(1);
    const Vec3 at = bus().transform().position();
    const double levelTime = Time::time();
    wait(3);
    EXPECT_TRUE(holder().holding());
    EXPECT_LT(glm::length(bus().transform().position() - at), 1e-4f) << "not a metre unseen";
    EXPECT_EQ(Time::time(), levelTime);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the game's own time scale is left alone";

    ads.isShowingRewarded = false;
    frames(1);
    wait(1);
    EXPECT_FALSE(holder().holding());
    EXPECT_FALSE(Time::held());
    EXPECT_GT(glm::length(bus().transform().position() - at), 3.0f) << "it rolls on";
    EXPECT_GT(Time::time(), levelTime + 0.9);
}

TEST_F(HoldingUnderAds, LeavingTheLevelUnderAnAdLetsTheNextSceneRun) {
    loadLevel(1);
    AdmobManager& ads = adsObject();
    ads.isShowingInterstitial = true;
    frames(3);
    ASSERT_TRUE(Time::held());
    world->destroy(at("GameManager"));
    frames(2);
    EXPECT_FALSE(Time::held());
    const double t = Time::time();
    wait(1);
    EXPECT_GT(Time::time(), t + 0.9) << "the ad may still be up, but it was the level's to hold";
}

// Under the pause panel nothing that waits on the level's game time goes on: it used to run
// on behind the panel (level 6's start button appeared while paused, the complete panel
// turned to its menu).
TEST_F(HoldingUnderAds, ThePausePanelHoldsWhatWaitsOnGameTimeUntilTheResume) {
    struct Case {
        const char* what;
        std::function<void()> begin;    // starts the wait
        std::function<bool()> waiting;  // still waiting
        double pauseAfter, pausedFor, resumedFor;
    };
    const Case cases[] = {
        {"level 1's intro (34 s)", [] {}, [&] { return shown("Cutscenes/Intros/Level1"); }, 20, 60,
         15},
        {"the complete panel's first view (4 s)", [&] { gm().LevelComplete(); },
         [&] { return !shown("HUD/CompletePanel/Menu"); }, 1, 30, 3.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loadLevel(1);
        c.begin();
        wait(c.pauseAfter);
        ASSERT_TRUE(c.waiting());
        gm().PAUSEbutton();
        frames(1);
        const double levelTime = Time::time();
        wait(c.pausedFor);
        EXPECT_TRUE(c.waiting()) << "nothing happens behind the pause panel";
        EXPECT_EQ(Time::time(), levelTime);
        EXPECT_TRUE(holder().holdingForThePause());
        EXPECT_FALSE(Time::held()) << "the sound plays on for the panel's own buttons";
        EXPECT_EQ(Time::timeScale(), 1.0f) << "the pause sets no time scale";
        gm().RESUMEbutton();
        frames(1);
        EXPECT_FALSE(holder().holdingForThePause());
        EXPECT_TRUE(c.waiting()) << "the wait goes on from where it was";
        wait(c.resumedFor);
        EXPECT_FALSE(c.waiting()) << "and ends as it would have without the pause";
        TearDown();
        SetUp();
    }
}

TEST_F(HoldingUnderAds, HomeFromThePausePanelLetsTheLoadingScreenRun) {
    loadLevel(1);
    gm().PAUSEbutton();
    frames(2);
    ASSERT_TRUE(holder().holdingForThePause());
    const int loads = world->sceneLoadsCompleted();
    gm().HOMEbutton();
    frames(2);
    EXPECT_TRUE(shown("HUD/PausePanel"));
    EXPECT_FALSE(holder().holdingForThePause());
    const double t = Time::time();
    wait(0.5);
    EXPECT_GT(Time::time(), t + 0.4) << "the loading screen to the menu runs on game time";
    wait(3);
    EXPECT_GT(world->sceneLoadsCompleted(), loads) << "the level was left for the menu";
    EXPECT_FALSE(world->clock().gameTimeHeld) << "what comes next is not left held";
}

}  // namespace
}  // namespace bw::test
