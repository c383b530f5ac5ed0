/*
 * Starts two routines when first enabled, and the level number lets at most one of them go past
 * its first check. The intro routine finishes by itself on levels 1 and 2; on levels 3 to 5 it
 * hands over to the skip routine, which is also what the skip button starts. The routines share
 * switchToDriving and closing, so a played and a skipped intro reach the same state. The handle in
 * cutscene_ lets the skip stop a waiting intro.
 */
#include "content/cutscenes/CutScenesController.h"

#include "content/cameras/CameraControll.h"
#include "level/LevelSelection.h"
#include "level/cockpit/CockpitControls.h"
#include "level/cockpit/LevelLinks.h"
#include "platform/core/World.h"

namespace bw {

namespace {

void setShown(const ObjectRef& o, bool shown) {
    if (Object* obj = o.get()) obj->setActive(shown);
}
void setShown(Object* o, bool shown) {
    if (o) o->setActive(shown);
}
bool isIntroLevel(int level) {
    return level >= 1 && level <= 5;
}
bool isLateLevel(int level) {
    return level >= 6 && level <= 10;
}
// Instance is a shared pointer and can outlast its component, so destroyed() is tested as well as
// null.
void setCam() {
    if (CameraControll::Instance && !CameraControll::Instance->destroyed())
        CameraControll::Instance->SetCam();
}

}  // namespace

// The cutscenes may start before the level controller: make sure the selection a level scene
// loaded without the menu (the command line's --level) is in place before reading it.
int CutScenesController::level() {
    ensureLevelSelection();
    return playedLevel();
}

int CutScenesController::currentCar() {
    ensureLevelSelection();
    return playedBus();
}

// The intro starts once per component: published_ makes a later disable and enable do nothing
// here.
void CutScenesController::onEnable() {
    if (published_) return;
    published_ = true;
    Instance = self<CutScenesController>();
    CallCutsce();
    Callme();
}

// For level 0 the index wraps to a huge number, but the range test comes first, so it is never
// used. An entry missing from StartScene gives null, which setShown ignores.
Object* CutScenesController::intro(int lvl) const {
    size_t i = size_t(lvl - 1);
    return isIntroLevel(lvl) && i < StartScene.size() ? StartScene[i].get() : nullptr;
}

void CutScenesController::PlayersActive() {
    int car = currentCar();
    // The sign is tested before the cast to size_t. A bus number outside 0..3, or beyond the end
    // of Players, changes nothing.
    if (car >= 0 && car <= 3 && size_t(car) < Players.size()) setShown(Players[size_t(car)], true);
}

void CutScenesController::PlayersDeActive() {
    int car = currentCar();
    if (car >= 0 && car <= 3 && size_t(car) < Players.size()) setShown(Players[size_t(car)], false);
}

// The bus is switched off and on again around hiding the intro, so the intro's own clean-up on
// disable is asked for before the bus is shown.
void CutScenesController::switchToDriving(int lvl) {
    PlayersDeActive();
    setShown(intro(lvl), false);
    PlayersActive();
    setShown(RccCamera, true);
}

// The panel the intro showed (hidden again by the skip that follows a played intro: the same
// panel, whatever the level controller names by then).
void CutScenesController::hideLevelInstruction() {
    Object* shownPanel = levelInstruction_.get();
    setShown(shownPanel ? shownPanel : LevelLinks::levelInstruction(gameObject()->world()), false);
}

// Runs after long waits, so the owning object is checked again before its world is used.
void CutScenesController::closing() {
    setShown(Instruction1, false);
    if (gameObject()) {
        World& w = gameObject()->world();
        setShown(LevelLinks::typingSound(w), false);
        setShown(LevelLinks::startButton(w), true);
    }
}

void CutScenesController::CallCutsce() {
    // Keeping the handle lets SkipRoutine stop this routine alone, without ending itself.
    cutscene_ = startRoutine(CutsceneRoutine());
}
void CutScenesController::Callme() {
    startRoutine(LateLevelRoutine());
}
void CutScenesController::CallSkip() {
    startRoutine(SkipRoutine());
}
void CutScenesController::CutsceneCall() {
    CallCutsce();
}
void CutScenesController::XcallMe() {
    Callme();
}
void CutScenesController::SkipButton() {
    CallSkip();
}
void CutScenesController::SkipCutScene() {
    CallSkip();
}

Routine CutScenesController::CutsceneRoutine() {
    int lvl = level();
    if (!isIntroLevel(lvl)) co_return;
    World& w = gameObject()->world();
    setShown(skip, true);
    setShown(RccCamera, false);
    setShown(intro(lvl), true);
    if (lvl == 3) {
        levelInstruction_ = LevelLinks::levelInstruction(w);
        setShown(levelInstruction_, true);
    }
    // The level check above keeps the index within the table's five entries: level 3 reads entry 2
    // and waits 34.8 seconds.
    co_await WaitForSeconds(kIntroLength[lvl - 1]);

    if (lvl == 3) hideLevelInstruction();
    switchToDriving(lvl);
    setShown(skip, false);
    setShown(Instruction1, true);
    if (lvl <= 2) {
        co_await WaitForSeconds(8.0);
        closing();
        co_await WaitForSeconds(0.1);
        setCam();
        co_return;
    }
    // The skip routine stops this one at once and finishes the sequence.
    CallSkip();
}

Routine CutScenesController::LateLevelRoutine() {
    int lvl = level();
    if (!isLateLevel(lvl)) co_return;
    setShown(RccCamera, true);
    co_await WaitForSeconds(0.5);
    if (gameObject()) setShown(LevelLinks::startButton(gameObject()->world()), true);
    // Level 9 is left out of the weather call but gets the rest of the hand-over.
    if (lvl != 9 && CockpitControls::Instance && !CockpitControls::Instance->destroyed())
        CockpitControls::Instance->EnableWeather();
    co_await WaitForSeconds(0.1);
    setCam();
}

Routine CutScenesController::SkipRoutine() {
    setShown(skip, false);
    int lvl = level();
    // No intro belongs to this level, so there is nothing to switch over and the routines are
    // simply stopped.
    if (!isIntroLevel(lvl)) {
        stopAllRoutines();
        co_return;
    }
    // Must come before the switch: an intro still waiting would otherwise wake later and run the
    // switch to driving again. When the intro itself called the skip, it has no steps left to
    // lose.
    if (cutscene_.running()) stopRoutine(cutscene_);
    if (lvl == 3) hideLevelInstruction();
    switchToDriving(lvl);
    setShown(Instruction1, true);
    co_await WaitForSeconds(8.0);
    closing();
    // Ends any other skip still counting its eight seconds, for instance after a second press, so
    // that closing is not repeated.
    stopAllRoutines();
}

// CallCutsce, Callme and CallSkip are not bound by name; bound callers reach them through
// CutsceneCall, XcallMe, SkipButton and SkipCutScene.
void CutScenesController::reflect(ClassBuilder<CutScenesController>& c) {
    c.field("StartScene", &CutScenesController::StartScene)
        .field("Players", &CutScenesController::Players)
        .field("RccCamera", &CutScenesController::RccCamera)
        .field("Instruction1", &CutScenesController::Instruction1)
        .field("Instruction2", &CutScenesController::Instruction2)
        .field("skip", &CutScenesController::skip)
        .op("CutsceneCall", &CutScenesController::CutsceneCall)
        .op("XcallMe", &CutScenesController::XcallMe)
        .op("SkipButton", &CutScenesController::SkipButton)
        .op("SkipCutScene", &CutScenesController::SkipCutScene)
        .op("PlayersActive", &CutScenesController::PlayersActive)
        .op("PlayersDeActive", &CutScenesController::PlayersDeActive);
}

}  // namespace bw
