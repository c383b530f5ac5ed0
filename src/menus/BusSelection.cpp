/*
 * Steps through the buses with one index, currentCar, and redraws the garage around it. changeCar
 * moves the index and calls SelectCar, which sets the price label and the buy, select and lock
 * objects. The models and the S panels follow separately, in update, once ArrowLock has put Taim
 * back to 0. BuyMethod and Next write to the store, and awake and owned read it back, so purchases
 * and the chosen bus outlast the scene.
 */
#include "menus/BusSelection.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/store/Store.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "shell/PrefKeys.h"

namespace bw {

namespace {

void show(const ObjectRef& o, bool on) {
    if (Object* obj = o.get()) obj->setActive(on);
}

void setPressable(const Ref<Button>& b, bool on) {
    if (Button* button = b.get()) button->interactable = on;
}

}  // namespace

// SelectCar displays label, while BuyMethod tests minimumCoins and subtracts price, so a changed
// price has to be entered in all three places. An index outside 1..3 falls to the free entry.
BusSelection::Price BusSelection::priceOf(int bus) {
    switch (bus) {
        case 1:
            return {"2000", 2000, 2000};
        case 2:
            return {"4000", 4000, 4000};
        case 3:
            return {"6000", 6000, 6000};  // "above 5999"
        default:
            return {"Free", 0, 0};
    }
}

// The key must hold the bus number itself: a value of 1 under bus 2's key does not count as owned.
// A null key counts as not owned too.
bool BusSelection::owned(int bus) {
    if (bus == 0) return true;
    const char* key = PrefKeys::carKey(bus);
    return key && store().getInt(key) == bus;
}

void BusSelection::awake() {
    instance = self<BusSelection>();
    // The player's bus is the one last chosen with Select; coming back from a level (or
    // launching again) shows it, not the scene's first bus. A stored bus no longer owned (a
    // damaged store) leaves the scene's choice.
    int chosen = store().getInt(PrefKeys::Car);
    // A stored 0 is skipped like an out-of-range value and leaves currentCar as the scene set it.
    // This has to happen before start, whose SelectCar draws whatever currentCar holds.
    if (chosen >= 1 && chosen <= 3 && owned(chosen)) currentCar = chosen;
    setPressable(previousButton, currentCar != 0);
}

void BusSelection::start() {
    instance = self<BusSelection>();
    SelectCar();
    Time::setTimeScale(1.0f);
}

// With 12 children under the garage object this gives 12 - 8 = 4 buses, so adding a child that is
// not a bus means raising kOtherChildren. Without a game object the result is -8, and callers must
// cope with zero or less.
int BusSelection::busCount() const {
    return int(gameObject() ? gameObject()->childCount() : 0) - kOtherChildren;
}

void BusSelection::SelectCar() {
    if (auto& logger = FirebaseAnalyticsHandler::Instance)
        logger->LogFirebaseEvent("Car: ", std::to_string(currentCar), "");
    // currentCar is public and changeCar wraps at the child count rather than at 4, so an index
    // without a price can arrive here; the label and buttons then stay as they were.
    if (currentCar < 0 || currentCar > 3) return;
    for (int i = 0; i < int(specification.size()); ++i)
        show(specification[size_t(i)], i == currentCar);
    Object* label = CarCoins ? CarCoins->gameObject() : nullptr;
    if (label && label->parent()) label->parent()->setActive(true);
    // Bus 0 is handled before the ownership test because owned(0) is true and would label it
    // "Sold" instead of "Free".
    if (currentCar == 0) {
        if (Text* t = CarCoins.get()) t->setText("Free");
        show(SelectButton, true);
        show(BuyButton, false);
        show(Lock, false);
        return;
    }
    if (owned(currentCar)) {
        ownedState();
        return;
    }
    if (Text* t = CarCoins.get()) t->setText(priceOf(currentCar).label);
    show(BuyButton, true);
    show(SelectButton, false);
    show(Lock, true);
}

void BusSelection::ownedState() {
    if (Text* t = CarCoins.get()) t->setText("Sold");
    show(SelectButton, true);
    show(BuyButton, false);
    show(Lock, false);
}

void BusSelection::changeCar(int step) {
    startRoutine(DoorSoundRoutine());
    int count = busCount();
    currentCar += step;
    // With four buses, a step of 1 from bus 3 gives 4 and wraps to 0. A count of zero or less also
    // ends at 0.
    if (currentCar >= count) currentCar = 0;
    // Stepping back from the first bus shows the last one, so every index names a bus.
    if (currentCar < 0) currentCar = count > 0 ? count - 1 : 0;
    setPressable(previousButton, currentCar != 0);
    SelectCar();
}

Routine BusSelection::DoorSoundRoutine() {
    if (AudioSource* s = DoorSound.get()) s->play();
    co_await WaitForSeconds(3.0);
}

void BusSelection::callValueChanger() {
    startRoutine(ArrowLock());
}

Routine BusSelection::ArrowLock() {
    // update returns early while Taim is 1, so this reset is what makes it show the new model and
    // panel; changeCar alone does not touch them.
    Taim = 0;
    setPressable(previousButton, false);
    setPressable(nextButton, false);
    co_await WaitForSeconds(0.1);
    // The previous arrow stays as changeCar left it: not pressable at the first bus.
    setPressable(previousButton, currentCar != 0);
    setPressable(nextButton, true);
}

void BusSelection::update() {
    if (Taim == 1) return;
    ObjectRef models[4] = {player1, player2, player3, player4};
    for (int i = 0; i < 4; ++i)
        show(models[i], i == currentCar);
    // Bus 1 gets its panel from a routine after a 0.001 second wait; the other buses get theirs
    // within this update.
    if (currentCar == 1) {
        startRoutine(SwitchDisplayLater(currentCar));
    } else {
        showDisplay(currentCar);
    }
    Taim = 1;
}

Routine BusSelection::SwitchDisplayLater(int bus) {
    co_await WaitForSeconds(0.001);
    showDisplay(bus);
}

void BusSelection::showDisplay(int bus) {
    ObjectRef displays[4] = {S1, S2, S3, S4};
    for (int i = 0; i < 4; ++i)
        show(displays[i], i == bus);
}

void BusSelection::BuyMethod() {
    if (currentCar < 1 || currentCar > 3) return;
    Price p = priceOf(currentCar);
    int coins = store().getInt(PrefKeys::Coin);
    // With 2500 coins and bus 1 at 2000, the balance becomes 500 and the bus's key receives 1,
    // which is what owned looks for. With 1999 coins nothing is written and only the PopUpEnough
    // panel appears.
    if (coins >= p.minimumCoins) {
        if (Text* t = CarCoins.get()) t->setText("");
        store().setInt(PrefKeys::Coin, coins - p.price);
        store().setInt(PrefKeys::carKey(currentCar), currentCar);
        // The pill would otherwise stand empty until the player steps away and back.
        ownedState();
        startRoutine(PopUp(PopUpSuccess));
    } else {
        startRoutine(PopUp(PopUpEnough));
    }
}

Routine BusSelection::PopUp(ObjectRef panel) {
    show(panel, true);
    co_await WaitForSeconds(3.0);
    show(panel, false);
}

void BusSelection::Next() {
    // awake reads this value back. Buying does not change it, so a bus that was bought but never
    // selected is not the one restored next time.
    store().setInt(PrefKeys::Car, currentCar);
    logDebug(std::to_string(currentCar));
}

void BusSelection::Back() {
    Time::setTimeScale(1.0f);
}

void BusSelection::ExitYes() {
    Device::quit();
}

void BusSelection::reflect(ClassBuilder<BusSelection>& c) {
    c.field("currentCar", &BusSelection::currentCar)
        .field("previousButton", &BusSelection::previousButton)
        .field("nextButton", &BusSelection::nextButton)
        .field("SelectButton", &BusSelection::SelectButton)
        .field("BuyButton", &BusSelection::BuyButton)
        .field("Lock", &BusSelection::Lock)
        .field("CarCoins", &BusSelection::CarCoins)
        .field("PopUpSuccess", &BusSelection::PopUpSuccess)
        .field("PopUpEnough", &BusSelection::PopUpEnough)
        .field("player1", &BusSelection::player1)
        .field("player2", &BusSelection::player2)
        .field("player3", &BusSelection::player3)
        .field("player4", &BusSelection::player4)
        .field("S1", &BusSelection::S1)
        .field("S2", &BusSelection::S2)
        .field("S3", &BusSelection::S3)
        .field("S4", &BusSelection::S4)
        .field("specification", &BusSelection::specification)
        .field("DoorSound", &BusSelection::DoorSound)
        .field("Taim", &BusSelection::Taim)
        .op("changeCar", &BusSelection::changeCar)
        .op("callValueChanger", &BusSelection::callValueChanger)
        .op("BuyMethod", &BusSelection::BuyMethod)
        .op("Next", &BusSelection::Next)
        .op("Back", &BusSelection::Back)
        .op("ExitYes", &BusSelection::ExitYes)
        .op("SelectCar", &BusSelection::SelectCar);
}

}  // namespace bw
