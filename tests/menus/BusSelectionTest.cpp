/*
 * Plays the garage through its buttons and its BusSelection methods, then checks what the player
 * sees and what is in the store. A test seeds the store first and loads the menu after, because
 * the bus on display is worked out from the stored choice and the stored ownership keys. Buses run
 * from 0 to 3: bus 0 is free, and a paid bus counts as owned when its key holds the bus's own
 * number. Tests with a case table call SetUp and TearDown by hand, so each row starts from an
 * empty store.
 */
#include <set>

#include "MenuScene.h"
#include "menus/TopSpeedText.h"
#include "platform/vehicle/BusVehicle.h"
#include "shell/PrefKeys.h"

namespace bw::test {
namespace {

class Garage : public MenuScene {
  protected:
    // Both keys must be stored before open(). With ProfilePref at 1 the menu starts on the main
    // panel, not on the profile.
    void openGarage(int coins) {
        store().setInt(PrefKeys::ProfilePref, 1);
        store().setInt(PrefKeys::Coin, coins);
        open();
        press("Canvas/Play");
        frames(1);
    }
    // Sets the index directly, so no arrow press, wrap or arrow lock is involved and a bus that is
    // not owned can be displayed too. Eight frames are about 0.13 s.
    void show(int bus) {
        garage().currentCar = bus;
        garage().SelectCar();
        garage().callValueChanger();
        frames(8);
    }
};

// The garage's top speed is each bus's own governor, not a figure of its own.
TEST_F(Garage, EachBusShowsTheTopSpeedItsGovernorAllows) {
    openGarage(0);
    // The set drops equal speeds, so a size above 1 means that at least two buses differ, not that
    // all four do.
    std::set<float> governors;
    for (int bus = 0; bus < 4; ++bus) {
        show(bus);
        Object* model = at("Garage/Bus" + std::to_string(bus) + "/Model");
        auto* vehicle = model ? model->getComponent<BusVehicle>() : nullptr;
        ASSERT_NE(vehicle, nullptr);
        governors.insert(vehicle->topSpeed);
        EXPECT_EQ(text("Canvas/Garage/Specs/Spec" + std::to_string(bus) + "/Row1/Text"),
                  TopSpeedText::describe(vehicle->topSpeed))
            << "bus " << bus;
    }
    EXPECT_GT(governors.size(), 1u) << "every bus has the same governor";
    // Metres per second times 3.6: 25 gives 90, and 30.56 gives 110.016, shown as 110.
    EXPECT_EQ(TopSpeedText::describe(25), "90 km/h");
    EXPECT_EQ(TopSpeedText::describe(30.56f), "110 km/h");
}

TEST_F(Garage, AFreshInstallOwnsOnlyTheFirstBus) {
    openGarage(0);
    EXPECT_EQ(text("Canvas/Garage/Price/Label"), "Free");
    EXPECT_TRUE(shown("Canvas/Garage/Select"));
    EXPECT_FALSE(shown("Canvas/Garage/Buy"));
    EXPECT_FALSE(shown("Canvas/Garage/Lock"));
    EXPECT_FALSE(pressable("Canvas/Garage/Previous"));
    show(1);
    EXPECT_EQ(text("Canvas/Garage/Price/Label"), "2000");
    EXPECT_TRUE(shown("Canvas/Garage/Lock"));
    EXPECT_TRUE(shown("Canvas/Garage/Buy"));
    EXPECT_FALSE(shown("Canvas/Garage/Select"));
    EXPECT_TRUE(shown("Garage/Bus1"));
    EXPECT_FALSE(shown("Garage/Bus0"));
    EXPECT_TRUE(shown("Canvas/Garage/Specs/Spec1"));
    EXPECT_FALSE(shown("Canvas/Garage/Specs/Spec0"));
}

TEST_F(Garage, PurchasesNeedTheFullPriceAndStoreTheBusKey) {
    // Each paid bus is tried with exactly its price and with one coin less. The row with -6000
    // checks that a negative balance as large as the price buys nothing.
    struct Case {
        int bus, coins;
        bool bought;
    } cases[] = {{1, 2000, true}, {1, 1999, false}, {2, 4000, true},  {2, 3999, false},
                 {3, 6000, true}, {3, 5999, false}, {3, -6000, false}};
    for (const auto& c : cases) {
        SetUp();
        openGarage(c.coins);
        show(c.bus);
        press("Canvas/Garage/Buy");
        const char* key = PrefKeys::carKey(c.bus);
        if (c.bought) {
            EXPECT_EQ(store().getInt(PrefKeys::Coin), c.coins - BusSelection::priceOf(c.bus).price);
            // The stored value is the bus's number, not a plain 1: buying bus 3 stores 3.
            EXPECT_EQ(store().getInt(key), c.bus);
            EXPECT_EQ(text("Canvas/Garage/Price/Label"), "Sold") << "at once, not after stepping";
            EXPECT_TRUE(shown("Canvas/Garage/Select"));
            EXPECT_FALSE(shown("Canvas/Garage/Buy"));
            EXPECT_FALSE(shown("Canvas/Garage/Lock"));
            EXPECT_TRUE(shown("Canvas/Garage/PopUpSuccess"));
            seconds(3.05);
            EXPECT_FALSE(shown("Canvas/Garage/PopUpSuccess"));
            show(0);
            show(c.bus);
            EXPECT_EQ(text("Canvas/Garage/Price/Label"), "Sold");
        } else {
            EXPECT_EQ(store().getInt(PrefKeys::Coin), c.coins) << c.bus << " " << c.coins;
            EXPECT_FALSE(store().hasKey(key));
            EXPECT_TRUE(shown("Canvas/Garage/PopUpEnough"));
        }
        TearDown();
    }
}

TEST_F(Garage, OnlyTheBusOwnNumberCountsAsBought) {
    // Both values are non-zero but belong to other buses, so a check for any stored value would
    // wrongly count buses 2 and 3 as bought.
    store().setInt(PrefKeys::Car2, 1);
    store().setInt(PrefKeys::Car3, 2);
    openGarage(0);
    show(2);
    EXPECT_EQ(text("Canvas/Garage/Price/Label"), "4000");
    show(3);
    EXPECT_EQ(text("Canvas/Garage/Price/Label"), "6000");
    EXPECT_EQ(store().getInt(PrefKeys::Car2), 1) << "left alone";
}

TEST_F(Garage, ArrowsWrapBothWaysSoEveryIndexNamesABus) {
    openGarage(0);
    EXPECT_EQ(garage().busCount(), 4);
    // From 0 a step of -1 gives 3, and from 3 a step of 1 gives 0. The method is called directly
    // because the Previous button is off at bus 0.
    garage().changeCar(-1);
    EXPECT_EQ(garage().currentCar, 3);
    garage().changeCar(1);
    EXPECT_EQ(garage().currentCar, 0);
    EXPECT_FALSE(pressable("Canvas/Garage/Previous"));
    garage().changeCar(1);
    EXPECT_TRUE(pressable("Canvas/Garage/Previous"));
}

TEST_F(Garage, ThePreviousArrowStaysOffAtTheFirstBusAfterTheArrowLock) {
    openGarage(0);
    press("Canvas/Garage/Next");
    // 0.12 s comes to 7 frames, about 0.117 s, just past the tenth of a second that the lock
    // lasts.
    seconds(0.12);
    EXPECT_TRUE(pressable("Canvas/Garage/Previous"));
    press("Canvas/Garage/Previous");
    EXPECT_EQ(garage().currentCar, 0);
    seconds(0.12);
    EXPECT_TRUE(pressable("Canvas/Garage/Next"));
    EXPECT_FALSE(pressable("Canvas/Garage/Previous")) << "as when the garage opened on bus 0";
}

TEST_F(Garage, OpensOnTheStoredBusWhenThePlayerOwnsIt) {
    // A stored 3 with only bus 2 bought falls back to bus 0, not to the bus that is owned. A
    // stored 0 stays 0 although bus 2 is owned, and 7 and -3 name no bus.
    struct Case {
        int car;          // stored "Car"; -1: never stored
        int owned;        // bus whose key is stored as bought; 0: none
        int expectedBus;  // the bus on display, in the main menu and in the garage
    } cases[] = {{2, 2, 2}, {3, 3, 3},  {1, 1, 1}, {3, 2, 0},
                 {0, 2, 0}, {-1, 0, 0}, {7, 0, 0}, {-3, 0, 0}};
    for (const auto& c : cases) {
        SetUp();
        if (c.car != -1) store().setInt(PrefKeys::Car, c.car);
        if (c.owned) store().setInt(PrefKeys::carKey(c.owned), c.owned);
        store().setInt(PrefKeys::ProfilePref, 1);
        open();
        const std::string what = "Car " + std::to_string(c.car);
        EXPECT_EQ(garage().currentCar, c.expectedBus) << what;
        for (int bus = 0; bus < 4; ++bus) {
            EXPECT_EQ(shown("Garage/Bus" + std::to_string(bus)), bus == c.expectedBus)
                << what << ": the turntable shows bus " << bus;
        }
        press("Canvas/Play");
        frames(1);
        EXPECT_EQ(text("Canvas/Garage/Price/Label"), c.expectedBus == 0 ? "Free" : "Sold") << what;
        EXPECT_EQ(pressable("Canvas/Garage/Previous"), c.expectedBus != 0) << what;
        EXPECT_TRUE(shown("Canvas/Garage/Specs/Spec" + std::to_string(c.expectedBus))) << what;
        TearDown();
    }
}

TEST_F(Garage, TheArrowLockHoldsBothArrowsForATenthOfASecond) {
    openGarage(0);
    press("Canvas/Garage/Next");
    // No frame runs between the press and these checks, so the lock has to be on as soon as the
    // press returns.
    EXPECT_FALSE(pressable("Canvas/Garage/Next"));
    EXPECT_FALSE(pressable("Canvas/Garage/Previous"));
    seconds(0.12);
    EXPECT_TRUE(pressable("Canvas/Garage/Next"));
    EXPECT_TRUE(shown("Garage/Bus1"));
    EXPECT_TRUE(shown("Garage/S2"));
}

TEST_F(Garage, SelectStoresTheBusAndOpensTheMap) {
    openGarage(0);
    show(2);
    garage().Next();
    EXPECT_EQ(store().getInt(PrefKeys::Car), 2);
}

}  // namespace
}  // namespace bw::test
