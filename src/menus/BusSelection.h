#pragma once
// The bus garage: arrows step through the four buses, each shown with its specification panel
// and price; a bus not yet owned is bought with coins (stored under "Car1".."Car3"), and the
// bus on display is the one the level scene puts on the road.
//
// The level scene reads the bus on display through `instance` after the menu scene is gone,
// so `instance` is never cleared.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class BusSelection : public Component {
  public:
    static inline std::shared_ptr<BusSelection> instance;

    int currentCar = 0;
    Ref<Button> previousButton;
    Ref<Button> nextButton;
    ObjectRef SelectButton;
    ObjectRef BuyButton;
    ObjectRef Lock;
    Ref<Text> CarCoins;
    ObjectRef PopUpSuccess;
    ObjectRef PopUpEnough;
    ObjectRef player1, player2, player3, player4;
    ObjectRef S1, S2, S3, S4;
    std::vector<ObjectRef> specification;
    Ref<AudioSource> DoorSound;
    int Taim = 0;

    // The garage object's children that are not buses (the bus count is the rest).
    static constexpr int kOtherChildren = 8;

    struct Price {
        const char* label;
        int price;
        int minimumCoins;  // the purchase needs at least this balance
    };
    // Bus 1..3; bus 0 is free.
    static Price priceOf(int bus);
    static bool owned(int bus);  // bus 0 always; bus n when its key holds n

    void awake() override;
    void start() override;
    void update() override;  // the model display

    // Button operations.
    void changeCar(int step);
    void callValueChanger();
    void BuyMethod();
    void Next();
    void Back();
    void ExitYes();
    void SelectCar();

    int busCount() const;

    static void reflect(ClassBuilder<BusSelection>& c);

  private:
    Routine DoorSoundRoutine();
    Routine ArrowLock();
    Routine PopUp(ObjectRef panel);
    Routine SwitchDisplayLater(int bus);
    void showDisplay(int bus);
    void ownedState();
};

}  // namespace bw
