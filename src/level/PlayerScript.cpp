/*
 * Runs the bus's side of a level: the boarding and getting-off sequences as timed routines, their
 * skips, the helpers that switch views and hold or release the bus, and the watch that ends a
 * refuelling. Each skip stops the running routines first and then sets the end state itself.
 * GameManager shares the refuelling through two flags: AddWork says a refuel was made, and
 * CheckFuel arms the watch in update(). The stored Check value tells that watch whether a boarding
 * still waits for its door.
 */
#include "level/PlayerScript.h"

#include <string_view>

#include "level/CutsceneHandles.h"
#include "level/DoorController.h"
#include "level/GameManager.h"
#include "level/LevelSelection.h"
#include "menus/MainMenuManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"
#include "platform/vehicle/BusVehicle.h"
#include "shell/PrefKeys.h"

namespace bw {

namespace {

constexpr int kFuelLevel = 2;
constexpr float kLowFuel = 0.2f;
// Anything but 1.0 will do for the watch: it keeps the old fill from counting as full if CheckFuel
// is set again.
constexpr float kGaugeAfterRefill = 0.5f;

// Null when the GameManager, the gauge, its first child or the image is absent, so callers must
// test the result.
Image* gaugeImage() {
    auto& gm = GameManager::Instance;
    Object* gauge = gm ? gm->Fillbar.get() : nullptr;
    Object* child = gauge ? gauge->child(0) : nullptr;
    return child ? child->getComponent<Image>() : nullptr;
}

void setTimelineEnabled(const ObjectRef& object, bool enabled) {
    if (Object* o = object.get()) {
        if (auto* t = o->getComponent<TimelinePlayer>()) t->setEnabled(enabled);
    }
}

void indicatorsOff() {
    if (BusVehicle* v = BusVehicle::active()) v->setIndicators(IndicatorState::Off);
}

// watchGauge reads 1 as a boarding still waiting for its door; the end of the boarding and its
// skip both write 0.
void setCheck(int value) {
    store().setInt(PrefKeys::Check, value);
}

}  // namespace

void disableZoneCollider(Object& zone) {
    if (auto* box = zone.getComponent<BoxCollider>()) box->setEnabled(false);
}

void PlayerScript::onEnable() {
    Instance = self<PlayerScript>();
    // The bus's own sound group first: with four bus models in the scene, a search of the
    // whole scene could find another model's.
    Object* audio = gameObject()->find("All Audio Sources");
    if (!audio) audio = gameObject()->world().findObject("All Audio Sources");
    Audio = ObjectRef(audio);
}

// --- helpers -----------------------------------------------------------------------------

void PlayerScript::switchToStopCamera() {
    // The driving camera goes off before the outside one comes on, so the two are not on together;
    // backToDrivingView keeps the same order in reverse.
    setShown(RccControls, false);
    setShown(RccCamera, false);
    setShown(OutsideViewCam, true);
}

void PlayerScript::backToDrivingView() {
    setShown(OutsideViewCam, false);
    setShown(RccCamera, true);
    setShown(RccControls, true);
}

// The zone's first child is the marker, so the order of a zone's children matters. A zone with no
// child leaves the bus where it stands.
void PlayerScript::snapToMarker(Object& zone) {
    Object* marker = zone.child(0);
    if (!marker) return;
    Object* bus = gameObject();
    if (auto* v = bus->getComponent<BusVehicle>()) {
        v->resetTo(marker->transform().position(), marker->transform().rotation());
    } else {
        bus->transform().setRotation(marker->transform().rotation());
        bus->transform().setPosition(marker->transform().position());
    }
}

// A kinematic bus also counts as parked for LevelFailWatch, which then clears its turned-over and
// off-route timers.
void PlayerScript::setKinematic(bool kinematic) {
    if (auto* rb = getComponent<Rigidbody>()) rb->setIsKinematic(kinematic);
}

// Reaches the vehicle through the Player reference, while setKinematic and playDoor use this
// component's own object. With Player unset, nothing changes.
void PlayerScript::setControl(bool canControl, bool engineRunning) {
    Object* p = Player.get();
    if (!p) return;
    if (auto* v = p->getComponent<BusVehicle>()) {
        v->setCanControl(canControl);
        v->setEngineRunning(engineRunning);
    }
}

// The state name also decides the door brake: "DoorOpen" sets it and every other name releases it.
// The string_view makes the comparison one of characters, where two plain pointers would compare
// addresses.
void PlayerScript::playDoor(const char* state) {
    if (Object* d = Door.get()) {
        if (auto* anim = d->getComponent<Animator>()) anim->play(state);
    }
    // The door brake holds the bus while the doors stand open.
    if (auto* v = getComponent<BusVehicle>())
        v->setDoorsOpen(std::string_view(state) == "DoorOpen");
}

// --- the boarding ------------------------------------------------------------------------

void PlayerScript::FunctionCall() {
    startRoutine(CallLevel1());
}

void PlayerScript::startBoarding() {
    startRoutine(CallLevel1());
}

// The waits add up: passengers start at 0.5 s, the camera moves at 3 s, the instruction shows at 9
// s and the driving view returns at 13 s. On the fuel level the low gauge follows at 17 s. The
// level is read once, before the first wait, so the whole run keeps to one level.
Routine PlayerScript::CallLevel1() {
    const int level = playedLevel();
    co_await WaitForSeconds(0.5);
    setShown(GateOpen, false);
    setShown(GateOff, false);
    setTimelineEnabled(BusPassengersGettingOn, true);
    co_await WaitForSeconds(2.5);
    if (Object* cam = OutsideViewCam.get()) {
        if (auto* anim = cam->getComponent<Animator>()) anim->play("BusGateView-1");
    }
    co_await WaitForSeconds(6);
    if (level == 1) logDebug("Its wrkin");
    if (auto& menu = MainMenuManager::Instance) menu->ShowRectangle();
    // A reference to the static pointer, not a copy: the tests after the later waits see whatever
    // Instance holds by then.
    auto& gm = GameManager::Instance;
    if (gm) setShown(gm->SkipBtn, false);
    setShown(CutsceneHandles::instruction2(), true);
    // The instruction is typed out: its typing sound runs while it shows.
    if (gm) {
        setShown(gm->TypingSOund, true);
        if (Object* t = gm->TypingSOund.get()) {
            if (auto* a = t->getComponent<AudioSource>()) a->play();
        }
    }
    if (level == 1) logDebug("Its wrkin2");
    co_await WaitForSeconds(4);
    if (auto& menu = MainMenuManager::Instance) menu->HideRectangle();
    if (auto& doors = DoorController::Instance) doors->TabToCloseDoor();
    setShown(CutsceneHandles::instruction2(), false);
    if (gm) setShown(gm->TypingSOund, false);
    backToDrivingView();
    indicatorsOff();
    setShown(BusPassengerIdle, true);
    setShown(BusPassengersGettingOn, false);
    setCheck(0);
    auto hideCloseButton = [] {
        if (auto& doors = DoorController::Instance) setShown(doors->DoorCloseBtn, false);
    };
    // Other levels end here; the fuel level keeps the close button for the 4 s before its gauge
    // shows.
    if (level != kFuelLevel) {
        hideCloseButton();
        co_return;
    }
    co_await WaitForSeconds(4);
    // Nothing burns fuel: once refuelled, the gauge does not come back low.
    if (!AddWork && gm) {
        setShown(gm->Fillbar, true);
        if (Object* child = gm->Fillbar ? gm->Fillbar->child(0) : nullptr) {
            // The animator drives the fill, so left on it could overwrite the low value set below.
            // runRefuelSteps turns it on again for the refill.
            if (auto* anim = child->getComponent<Animator>()) anim->setEnabled(false);
        }
        if (Image* img = gaugeImage()) img->setFillAmount(kLowFuel);
    }
    hideCloseButton();
}

// Stopping the routines comes first: a boarding still waiting would otherwise go on later and
// change the views and buttons again. On the fuel level this also drops the low-gauge step, which
// is why runRefuelSteps shows the gauge itself.
void PlayerScript::PickSkip() {
    stopAllRoutines();
    setShown(CutsceneHandles::instruction2(), true);
    setShown(CutsceneHandles::instruction2(), false);
    auto& gm = GameManager::Instance;
    if (gm) setShown(gm->TypingSOund, false);
    backToDrivingView();
    indicatorsOff();
    setShown(BusPassengerIdle, true);
    setShown(BusPassengersGettingOn, false);
    setCheck(0);
    setShown(GateOff, true);
    // A skip while the stop still held the bus would leave it frozen for good.
    setKinematic(false);
    setControl(true, true);
}

void PlayerScript::DropSkip() {
    // Ends a getting-off still waiting, which would otherwise call LevelComplete a second time.
    stopAllRoutines();
    if (auto& gm = GameManager::Instance) gm->LevelComplete();
}

// --- the getting-off sequence ------------------------------------------------------------

void PlayerScript::CallForComplete() {
    startRoutine(CallforGettingOff());
}

// The three short waits and the long one make 19.1 s from the call to LevelComplete.
Routine PlayerScript::CallforGettingOff() {
    setShown(OutsideViewCam, false);
    co_await WaitForSeconds(0.3);
    setShown(GateOff, false);
    setShown(GateOpen, false);
    co_await WaitForSeconds(0.3);
    // Hidden again at 0.6 s, so a button switched on since the first time goes too.
    setShown(GateOff, false);
    setShown(GateOpen, false);
    co_await WaitForSeconds(0.3);
    co_await WaitForSeconds(18.2);
    if (auto& gm = GameManager::Instance) gm->LevelComplete();
}

// --- the fuel gauge watch ------------------------------------------------------------------

void PlayerScript::update() {
    watchGauge();
}

// Runs every frame but acts once per arming. GameManager arms it 4 s after a refuel starts, which
// gives the fill time to run.
void PlayerScript::watchGauge() {
    if (!CheckFuel || playedLevel() != kFuelLevel) return;
    Image* img = gaugeImage();
    // The test is exact: a fill that stops at 0.999 never counts as full, and the bus is not given
    // back here.
    if (!img || img->fillAmount != 1.0f) return;
    // The open-door button comes back only for a boarding still waiting for it: offered
    // while driving on from the pump, it would ask for a door no stop needs.
    if (store().getInt(PrefKeys::Check) == 1) setShown(GateOpen, true);
    setShown(RccControls, true);
    setShown(RccCamera, true);
    setShown(OutsideViewCam, false);
    auto& gm = GameManager::Instance;
    // Hidden before the fill drops from 1.0 to 0.5, so the player does not see the jump.
    if (gm) setShown(gm->Fillbar, false);
    CheckFuel = false;
    img->setFillAmount(kGaugeAfterRefill);
    // The gauge's hide routine again, but without arming this watch once more: armed, it
    // would take the view back from a later stop as soon as the gauge showed full.
    if (gm) gm->startFillbarOff(false);
    setKinematic(false);
    // runRefuelSteps has already started the engine and freed the body; giving the player control
    // is left to this step.
    setControl(true, true);
}

// --- light zones ------------------------------------------------------------------------------

void PlayerScript::onTriggerStay(Collider& other) {
    // Stay repeats while the bus is inside, so where two light zones overlap, leaving one hides
    // the shadow only until the other's next stay shows it again.
    Object* o = other.gameObject();
    if (o && o->compareTag("Light")) setShown(LightShadow, true);
}

void PlayerScript::onTriggerExit(Collider& other) {
    Object* o = other.gameObject();
    if (o && o->compareTag("Light")) setShown(LightShadow, false);
}

// The strings are separate from the member names: renaming a member leaves its key as it was, and
// the compiler does not check a key against those who look it up.
void PlayerScript::reflect(ClassBuilder<PlayerScript>& c) {
    c.field("Player", &PlayerScript::Player)
        .field("Driver", &PlayerScript::Driver)
        .field("RccControls", &PlayerScript::RccControls)
        .field("RccCamera", &PlayerScript::RccCamera)
        .field("OutsideViewCam", &PlayerScript::OutsideViewCam)
        .field("GateOpen", &PlayerScript::GateOpen)
        .field("GateOff", &PlayerScript::GateOff)
        .field("BusPassengersGettingOn", &PlayerScript::BusPassengersGettingOn)
        .field("BusPassengerIdle", &PlayerScript::BusPassengerIdle)
        .field("Door", &PlayerScript::Door)
        .field("particles", &PlayerScript::particles)
        .field("LightShadow", &PlayerScript::LightShadow)
        .link("startButton", &PlayerScript::startButton)
        .link("Wraper", &PlayerScript::Wraper)
        .link("headlights", &PlayerScript::headlights)
        .field("refuelPnale", &PlayerScript::refuelPnale)
        .field("refuelPnale2", &PlayerScript::refuelPnale2)
        .field("ArrowsLevel1", &PlayerScript::ArrowsLevel1)
        .field("CheckFuel", &PlayerScript::CheckFuel)
        .field("AddWork", &PlayerScript::AddWork)
        .op("FunctionCall", &PlayerScript::FunctionCall)
        .op("CallForComplete", &PlayerScript::CallForComplete)
        .op("PickSkip", &PlayerScript::PickSkip)
        .op("DropSkip", &PlayerScript::DropSkip);
}

}  // namespace bw
