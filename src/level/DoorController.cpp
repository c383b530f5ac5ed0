/*
 * Turns button presses into door animation, door brake and indicator changes on the active bus.
 * Both door buttons go through playDoorState(), which handles the animation and the brake together
 * so that they agree. Opening also starts a boarding, but only while the stored Check value is 1;
 * GameManager sets it to 0 when a level begins. The indicator buttons act on the vehicle alone and
 * need no PlayerScript.
 */
#include "level/DoorController.h"

#include <string>
#include <string_view>

#include "level/LevelSelection.h"
#include "level/PlayerScript.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "platform/vehicle/BusVehicle.h"
#include "shell/PrefKeys.h"

namespace bw {

namespace {

void playDoorState(const char* state) {
    // Without a PlayerScript neither the animation nor the brake changes; a missing door or
    // animator skips only the animation.
    auto& bus = PlayerScript::Instance;
    if (!bus) return;
    if (Object* door = bus->Door.get()) {
        if (auto* anim = door->getComponent<Animator>()) anim->play(state);
    }
    // The door brake holds the bus while the doors stand open.
    if (BusVehicle* v = BusVehicle::active())
        v->setDoorsOpen(std::string_view(state) == "DoorOpen");
}

}  // namespace

bool isKnownBus(int bus) {
    return bus >= 0 && bus <= 3;
}

void DoorController::onEnable() {
    Instance = self<DoorController>();
}

void DoorController::TabToOpenDoor() {
    if (!isKnownBus(playedBus())) return;
    playDoorState("DoorOpen");
    if (store().getInt(PrefKeys::Check) != 1) return;
    if (auto& bus = PlayerScript::Instance) bus->startBoarding();
    const int level = playedLevel();
    // Level 1 logs "Pick", level 2 logs "Pick2".
    logDebug(level == 1 ? std::string("Pick") : "Pick" + std::to_string(level));
}

void DoorController::TabToCloseDoor() {
    if (!isKnownBus(playedBus())) return;
    playDoorState("DoorCloseAnim");
}

void DoorController::OnPressedRight() {
    if (BusVehicle* v = BusVehicle::active()) {
        // Pressing the side that is already selected does not set it again.
        if (v->indicators() != IndicatorState::Right) v->setIndicators(IndicatorState::Right);
    }
}

void DoorController::OnPressedLeft() {
    if (BusVehicle* v = BusVehicle::active()) {
        if (v->indicators() != IndicatorState::Left) v->setIndicators(IndicatorState::Left);
    }
}

void DoorController::OnNotPressedRightandLeft() {
    if (BusVehicle* v = BusVehicle::active()) v->setIndicators(IndicatorState::Off);
}

void DoorController::reflect(ClassBuilder<DoorController>& c) {
    c.field("DoorCloseBtn", &DoorController::DoorCloseBtn)
        .op("TabToOpenDoor", &DoorController::TabToOpenDoor)
        .op("TabToCloseDoor", &DoorController::TabToCloseDoor)
        .op("OnPressedRight", &DoorController::OnPressedRight)
        .op("OnPressedLeft", &DoorController::OnPressedLeft)
        .op("OnNotPressedRightandLeft", &DoorController::OnNotPressedRightandLeft);
}

}  // namespace bw
