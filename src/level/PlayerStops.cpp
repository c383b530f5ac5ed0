// What the bus does in each kind of trigger zone. A zone is told by its tag; child 0 is its
// marker (the pose the bus is parked at), the other children are the zone's own props.
#include "level/GameManager.h"
#include "level/LevelSelection.h"
#include "level/PlayerScript.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/store/Store.h"
#include "shell/PrefKeys.h"

namespace bw {

namespace {

void showChild(Object& zone, size_t index, bool shown) {
    setShown(zone.child(index), shown);
}

}  // namespace

// Dispatches on the zone's tag, and at most one branch runs. "Fueling" has two meanings: in level
// 2 it starts the refuelling stop, in level 3 it only reveals three children of the zone, and in
// other levels it does nothing.
void PlayerScript::onTriggerEnter(Collider& other) {
    Object* zone = other.gameObject();
    if (!zone) return;
    const int level = playedLevel();
    // The routines go on after this call returns, so they get a reference they can test after a
    // wait rather than the raw pointer.
    ObjectRef ref(zone);
    if (zone->compareTag("toolBarrier")) {
        if (auto* anim = zone->getComponent<Animator>()) anim->setEnabled(true);
    } else if (zone->compareTag("SetArrows")) {
        startRoutine(setArrows(ref));
    } else if (zone->compareTag("MoveBus")) {
        // Only the camera changes; the collider is left on here, so the zone can react again.
        switchToStopCamera();
    } else if (zone->compareTag("Pick")) {
        startRoutine(pickStop(ref));
    } else if (zone->compareTag("Drop")) {
        startRoutine(dropStop(ref));
    } else if (level == 2 && zone->compareTag("Fueling")) {
        startRoutine(fuelStation(ref));
    } else if (level == 2 && zone->compareTag("CheckFuel")) {
        startRoutine(fuelCheckPoint(ref));
    } else if (level == 3 && zone->compareTag("Fueling")) {
        disableZoneCollider(*zone);
        for (size_t i = 0; i < 3; ++i)
            showChild(*zone, i, true);
    } else if (level == 3 && zone->compareTag("Check")) {
        startRoutine(driversStop(ref));
    }
}

Routine PlayerScript::setArrows(ObjectRef zone) {
    co_await WaitForSeconds(10);
    // The zone may have been destroyed during the wait.
    if (!zone) co_return;
    showChild(*zone, 0, true);
    if (playedLevel() == 3) showChild(*zone, 1, false);
}

// Parks the bus for boarding: control is taken away, the bus is held at the marker for 4 seconds,
// then control and engine come back and GateOpen appears. The boarding itself is not started here;
// that is FunctionCall's work.
Routine PlayerScript::pickStop(ObjectRef zone) {
    setControl(false, false);
    playDoor("DoorCloseAnim");
    setShown(GateOpen, false);
    setShown(GateOff, false);
    disableZoneCollider(*zone);
    snapToMarker(*zone);
    showChild(*zone, 1, false);
    showChild(*zone, 2, false);
    if (Object* people = BusPassengersGettingOn.get()) {
        // Enabling this player starts the boarding, so it is switched off before the people are
        // activated; they then appear and wait.
        if (auto* t = people->getComponent<TimelinePlayer>()) t->setEnabled(false);
        people->setActive(true);
    }
    switchToStopCamera();
    setKinematic(true);
    co_await WaitForSeconds(4);
    // A kinematic body ignores forces, so it is released before the controls return.
    setKinematic(false);
    setControl(true, true);
    store().setInt(PrefKeys::Check, 1);
    setShown(GateOpen, true);
    if (playedLevel() == 1) setShown(ArrowsLevel1, true);
}

// Times run from the start of the routine: finish music and particles at 4 s, the skip button at 4
// + 7 = 11 s, LevelComplete at 11 + 19 = 30 s.
Routine PlayerScript::dropStop(ObjectRef zone) {
    const int level = playedLevel();
    // Parked at the final stop's marker with the door open, so the passengers of the zone's
    // timeline step out of the door rather than through the bus's side.
    snapToMarker(*zone);
    setKinematic(true);
    // A reference to the shared instance, not a copy, so each test after a wait sees the manager
    // as it is then.
    auto& gm = GameManager::Instance;
    if (level == 2 && gm) setShown(gm->Fillbar, false);
    setShown(BusPassengerIdle, false);
    setShown(gameObject()->child(0), false);
    setShown(gameObject()->child(1), false);
    setKinematic(true);
    setShown(GateOpen, false);
    setShown(GateOff, false);
    setShown(RccControls, false);
    setShown(RccCamera, false);
    playDoor("DoorOpen");
    if (auto* t = zone->getComponent<TimelinePlayer>()) t->setEnabled(true);
    co_await WaitForSeconds(4);
    if (gm) {
        setShown(gm->GPMusic, false);
        setShown(gm->FinishMusic, true);
    }
    setShown(particles, true);
    if (zone) showChild(*zone, 1, false);
    co_await WaitForSeconds(7);
    if (gm) setShown(gm->DropSkipBtn, true);
    co_await WaitForSeconds(19);
    if (gm) {
        gm->LevelComplete();
        setShown(gm->FinishMusic, false);
    }
}

Routine PlayerScript::fuelStation(ObjectRef zone) {
    auto& gm = GameManager::Instance;
    if (!AddWork) {
        showChild(*zone, 2, false);
        switchToStopCamera();
        if (gm) setShown(gm->Fade, true);
        disableZoneCollider(*zone);
        co_await WaitForSeconds(0.1);
        if (zone) snapToMarker(*zone);
        setKinematic(true);
        co_await WaitForSeconds(0.4);
        // Physics acts on the bus for 0.4 s at its new place, still behind the fade, before it is
        // held again.
        setKinematic(false);
        co_await WaitForSeconds(0.4);
        setKinematic(true);
        if (gm) setShown(gm->Fade, false);
        co_await WaitForSeconds(0.5);
        setShown(refuelPnale, true);
    }
    // Tested afresh after the waits, not as an else, so it also runs if AddWork was set meanwhile.
    if (AddWork && zone) {
        disableZoneCollider(*zone);
        logDebug("Fuel Tank is Full");
    }
}

// Unlike the fuel station this does not move the bus to a marker: it rolls on for half a second,
// is held where it is, and the panel comes up at 1 s.
Routine PlayerScript::fuelCheckPoint(ObjectRef zone) {
    if (!AddWork) {
        disableZoneCollider(*zone);
        co_await WaitForSeconds(0.5);
        setKinematic(true);
        co_await WaitForSeconds(0.5);
        setShown(RccControls, false);
        setShown(GateOpen, false);
        setShown(GateOff, false);
        setShown(refuelPnale2, true);
    }
    if (AddWork && zone) {
        disableZoneCollider(*zone);
        logDebug("Fuel Tank is Full");
    }
}

// Level 3's stop: the bus is held at the marker for 20 seconds while child 1 of the zone is shown
// in place of the driver, the controls and the driving camera. Then all of that is put back.
Routine PlayerScript::driversStop(ObjectRef zone) {
    setKinematic(true);
    setShown(Driver, false);
    setShown(RccControls, false);
    setShown(RccCamera, false);
    disableZoneCollider(*zone);
    snapToMarker(*zone);
    showChild(*zone, 2, false);
    showChild(*zone, 1, true);
    co_await WaitForSeconds(20);
    if (zone) showChild(*zone, 1, false);
    setShown(RccControls, true);
    setShown(RccCamera, true);
    setShown(Driver, true);
    setKinematic(false);
}

}  // namespace bw
