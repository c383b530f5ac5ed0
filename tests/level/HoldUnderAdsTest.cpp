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

}  // namespace
}  // namespace bw::test
