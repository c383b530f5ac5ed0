// The refuel buttons of the fuel episode: pay 1000 coins, watch a rewarded ad, or the free
// refill. Each runs the common refuel steps: the gauge fills, the panels close and, once the
// gauge is seen full, the bus's watch gives the driving view back.
#include "ads/AdsController.h"
#include "level/GameManager.h"
#include "level/PlayerScript.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"
#include "platform/vehicle/BusVehicle.h"
#include "shell/PrefKeys.h"

namespace bw {

namespace {

constexpr int kRefuelPrice = 1000;

Object* gaugeChild(const ObjectRef& fillbar, size_t index) {
    Object* gauge = fillbar.get();
    return gauge ? gauge->child(index) : nullptr;
}

}  // namespace

void GameManager::runRefuelSteps() {
    auto& bus = PlayerScript::Instance;
    if (bus) bus->AddWork = true;
    // The gauge must be up for its fill to run and be seen full (a station reached before
    // the low-fuel gauge was ever shown would otherwise keep the bus parked for good).
    setShown(Fillbar, true);
    if (Object* image = gaugeChild(Fillbar, 0)) {
        if (auto* anim = image->getComponent<Animator>()) {
            anim->setEnabled(false);  // a second refuel fills again from the start
            anim->setEnabled(true);
        }
    }
    if (Object* alert = gaugeChild(Fillbar, 1)) {
        if (auto* a = alert->getComponent<AudioSource>()) a->setEnabled(false);
        if (auto* a = alert->getComponent<Animator>()) a->setEnabled(false);
        if (auto* b = alert->getComponent<Button>()) b->setEnabled(false);
    }
    startFillbarOff(true);
    setShown(Controls, true);
    if (bus) {
        if (auto* v = bus->getComponent<BusVehicle>()) v->setEngineRunning(true);
        if (auto* rb = bus->getComponent<Rigidbody>()) rb->setIsKinematic(false);
    }
}

void GameManager::UseCoinsToRefuel() {
    auto& bus = PlayerScript::Instance;
    if (bus && bus->AddWork) return;
    Store& s = store();
    if (s.getInt(PrefKeys::Coin) >= kRefuelPrice) {
        s.setInt(PrefKeys::Coin, s.getInt(PrefKeys::Coin) - kRefuelPrice);
        logDebug("CoinsUsed");
        runRefuelSteps();
    }
    if (s.getInt(PrefKeys::Coin) < kRefuelPrice) {
        setShown(NoThanks1, true);
        setShown(NoThanks2, true);
    }
}

void GameManager::WatchAddToRefuel() {
    if (!networkReachable()) {
        setShown(noInternetAvailablePanel, true);
        return;
    }
    std::weak_ptr<GameManager> weak = self<GameManager>();
    auto reward = [weak] {
        auto gm = weak.lock();
        if (!gm || !gm->gameObject()) return;
        logDebug("add called");
        gm->runRefuelSteps();
    };
    auto notAvailable = [weak] {
        auto gm = weak.lock();
        if (!gm || !gm->gameObject()) return;
        setShown(gm->noAdAvailablePanel, true);
        gm->oofpanel();
    };
    if (auto& ads = AdsController::Instance) {
        ads->ShowRewardedAd_Admob(reward, notAvailable);
    } else {
        notAvailable();
    }
}

void GameManager::Refilfree() {
    runRefuelSteps();
}

void GameManager::Callme() {
    startFillbarOff(true);
}

void GameManager::startFillbarOff(bool armWatch) {
    startRoutine(CallForFillbarOff(armWatch));
}

Routine GameManager::CallForFillbarOff(bool armWatch) {
    if (auto& bus = PlayerScript::Instance) {
        setShown(bus->refuelPnale, false);
        setShown(bus->refuelPnale2, false);
    }
    co_await WaitForSeconds(4);
    if (armWatch) {
        if (auto& bus = PlayerScript::Instance) bus->CheckFuel = true;
    }
    co_await WaitForSeconds(2);
    setShown(Fillbar, false);
}

}  // namespace bw
