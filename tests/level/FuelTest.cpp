// The level-2 fuel episode: a stop at the pump, the refuel buttons and the gauge watch.
#include "LevelFixture.h"

#include "platform/anim/Animator.h"
#include "platform/device/Device.h"

namespace bw::test {
namespace {

class Fuel : public LevelFixture {
  protected:
    // Level 2, the bus parked at the pump with the refuel panel open.
    void atThePump(int coins) {
        // Stored before the level loads, so the level starts with this balance.
        store().setInt(PrefKeys::Coin, coins);
        loadLevel(2);
        frames(30);
        placeZone("zone_fueling");
        wait(1.6);
        // A failed ASSERT leaves this helper only; the test that called it runs on.
        ASSERT_TRUE(shown("HUD/RefuelPanel"));
    }
    Image& gauge() { return *at("HUD/Fillbar/Fill")->getComponent<Image>(); }
    void TearDown() override {
        // The mode is set through a static call and not on the world, so a test that changes it
        // would otherwise pass it on to the next one.
        Device::setNetworkMode(NetworkMode::Auto);
        LevelFixture::TearDown();
    }
};

TEST_F(Fuel, PayingWithExactlyTheCoinsRefuelsAndTheDrivingViewComesBackWhenTheGaugeIsFull) {
    atThePump(1000);
    ASSERT_TRUE(at("HUD/RefuelPanel/PayCoins")->getComponent<Button>()->press());
    EXPECT_EQ(pref(PrefKeys::Coin), 0);
    EXPECT_TRUE(player().AddWork);
    // activeSelf reads the button's own switch, because the panel around it is already hidden at
    // this point.
    EXPECT_TRUE(at("HUD/RefuelPanel/NoThanks1")->activeSelf()) << "coins now short";
    EXPECT_TRUE(at("HUD/RefuelPanel2/NoThanks2")->activeSelf());
    EXPECT_FALSE(shown("HUD/RefuelPanel"));
    EXPECT_TRUE(shown("HUD/Fillbar"));
    EXPECT_FALSE(at("HUD/Fillbar/Alert")->getComponent<AudioSource>()->enabled());
    EXPECT_FALSE(at("HUD/Fillbar/Alert")->getComponent<Button>()->enabled());
    EXPECT_FALSE(body().isKinematic());
    // Stops short of the 4 s mark: the gauge is full, yet the stop camera is still on. The 0.6 s
    // below brings the total to 4.1 s, just past it.
    wait(3.5);
    EXPECT_EQ(gauge().fillAmount, 1.0f);
    EXPECT_TRUE(shown("Buses/Bus0/StopCamera")) << "the watch starts 4 s after the refuel";
    wait(0.6);
    EXPECT_FALSE(shown("Buses/Bus0/StopCamera"));
    EXPECT_TRUE(shown("Main Camera"));
    EXPECT_TRUE(shown("Controls"));
    EXPECT_FALSE(shown("HUD/Fillbar"));
    EXPECT_FALSE(shown("HUD/GateOpen")) << "no boarding waits for the door";
    EXPECT_FALSE(player().CheckFuel);
    EXPECT_EQ(gauge().fillAmount, 0.5f);
    // A second coin refuel costs nothing and does nothing.
    store().setInt(PrefKeys::Coin, 5000);
    // Called directly, as the panel with the button is hidden. With 5000 coins in store, lack of
    // money can't be what stops it; the refuel already done is.
    gm().UseCoinsToRefuel();
    EXPECT_EQ(pref(PrefKeys::Coin), 5000);
    EXPECT_FALSE(shown("HUD/Fillbar"));
    // The next fuel zone lets the refuelled bus pass.
    LogCapture log;
    // The log capture is opened before the zone is placed, so the message can't slip by
    // unrecorded.
    placeZone("zone_checkfuel", 0);
    wait(1.2);
    EXPECT_TRUE(log.contains("Fuel Tank is Full"));
    EXPECT_FALSE(body().isKinematic());
    EXPECT_FALSE(shown("HUD/RefuelPanel2"));
}

TEST_F(Fuel, TooFewCoinsLeaveThePanelOpenAndOfferTheFreeRefill) {
    // One coin short of the price: the test above pays with 1000 and is left with 0.
    atThePump(999);
    gm().UseCoinsToRefuel();
    EXPECT_EQ(pref(PrefKeys::Coin), 999);
    EXPECT_FALSE(player().AddWork);
    EXPECT_TRUE(shown("HUD/RefuelPanel"));
    ASSERT_TRUE(shown("HUD/RefuelPanel/NoThanks1"));
    ASSERT_TRUE(at("HUD/RefuelPanel/NoThanks1")->getComponent<Button>()->press());
    EXPECT_TRUE(player().AddWork);
    EXPECT_EQ(pref(PrefKeys::Coin), 999);
    wait(4.2);
    EXPECT_TRUE(shown("Main Camera"));
    gm().Refilfree();  // no guard: the steps run again, the gauge fills again from the start
    EXPECT_TRUE(shown("HUD/Fillbar"));
    frames(2);
    // The first refuel ends with the gauge set back to 0.5, so a value below that shows the fill
    // began again and did not carry on from there.
    EXPECT_LT(gauge().fillAmount, 0.5f);
}

TEST_F(Fuel, TheAdRefuelNeedsTheNetworkAndAnAd) {
    atThePump(0);
    Device::setNetworkMode(NetworkMode::Off);
    gm().WatchAddToRefuel();
    EXPECT_TRUE(shown("HUD/NoInternet"));
    EXPECT_FALSE(player().AddWork);
    // On is forced, so the second half doesn't depend on the network of the machine running the
    // test.
    Device::setNetworkMode(NetworkMode::On);
    gm().WatchAddToRefuel();  // no ads facade here: no ad available
    EXPECT_TRUE(shown("HUD/NoAd"));
    wait(1.3);
    EXPECT_FALSE(shown("HUD/NoAd"));
    EXPECT_FALSE(player().AddWork);
    EXPECT_TRUE(shown("HUD/RefuelPanel"));
}

TEST_F(Fuel, TheWatchActsOnAFullGaugeOnlyAndOnlyInLevelTwo) {
    // Level 4 is the control: it gets the same flag, camera and full gauge, and nothing may change
    // there.
    for (int level : {2, 4}) {
        loadLevel(level);
        at("Buses/Bus0/StopCamera")->setActive(true);
        player().CheckFuel = true;
        // Just under full, to show that nearly full is not enough; only 1.0 sets the watch off.
        gauge().setFillAmount(0.999f);
        frames(3);
        EXPECT_TRUE(player().CheckFuel) << level;
        gauge().setFillAmount(1.0f);
        frames(2);
        EXPECT_EQ(player().CheckFuel, level != 2) << level;
        EXPECT_EQ(shown("Buses/Bus0/StopCamera"), level != 2) << level;
        TearDown();
        SetUp();
    }
}

TEST_F(Fuel, ABoardingInLevelTwoShowsTheLowGaugeUnlessTheBusWasRefuelled) {
    for (bool refuelled : {false, true}) {
        loadLevel(2);
        frames(30);
        // Set by hand to stand for a refuel, without going through the pump.
        player().AddWork = refuelled;
        placeZone("zone_pick");
        wait(4.1);
        DoorController::Instance->TabToOpenDoor();
        // By now the boarding is over but its 4 s delay is not. The next wait of 4.0 s carries the
        // test past that delay.
        wait(13.1);
        EXPECT_FALSE(shown("HUD/Fillbar")) << "shown 4 s after the boarding ends";
        EXPECT_TRUE(shown("HUD/GateOff") == false);
        wait(4.0);
        EXPECT_EQ(shown("HUD/Fillbar"), !refuelled);
        if (!refuelled) {
            frames(30);
            // Thirty frames have passed and the gauge still reads 0.2, so no fill is running.
            EXPECT_FLOAT_EQ(gauge().fillAmount, 0.2f) << "the fill animation waits for a refuel";
        }
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace bw::test
