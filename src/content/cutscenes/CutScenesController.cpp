/*
 * Runs the opening of a level scene as timed routines that switch scene objects on and off.
 * Enabling the component starts an intro routine and a hand-over routine together; each looks at
 * the level being played and returns at once when that level is not of its kind. An intro that
 * plays out either closes the sequence itself or starts the skip routine, the same one a player's
 * skip starts, which stops the intro and finishes in its place.
 */
#include "content/cutscenes/CutScenesController.h"

#include "content/cameras/CameraControll.h"
#include "content/cutscenes/IntroCutscene.h"
#include "content/levels/LevelSpecs.h"
#include "level/LevelSelection.h"
#include "level/cockpit/CockpitControls.h"
#include "level/cockpit/LevelLinks.h"
#include "platform/core/World.h"
#include "shell/LevelCatalogue.h"

namespace bw {

namespace {

void setShown(const ObjectRef& o, bool shown) {
    if (Object* obj = o.get()) obj->setActive(shown);
}
void setShown(Object* o, bool shown) {
    if (o) o->setActive(shown);
}
void setCam() {
    // Instance can still hold a component that has been destroyed, hence the second check.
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

void CutScenesController::onEnable() {
    // Enabling the component again does not replay the opening.
    if (published_) return;
    published_ = true;
    Instance = self<CutScenesController>();
    // Intros set by the scene win; otherwise they must be made before the routines below start,
    // because a level counts as an intro level only when its object is there.
    if (StartScene.empty()) makeIntros();
    CallCutsce();
    Callme();
}

std::shared_ptr<const levels::LevelSpec> CutScenesController::levelSpec(int lvl) const {
    return gameObject() ? levels::levelSpecFor(gameObject()->world(), lvl) : nullptr;
}

// A level opens with an intro when its file has one (and its intro object is there); any
// other level of the catalogue opens with the hand-over.
const levels::IntroSpec* CutScenesController::introSpec(int lvl) const {
    auto spec = levelSpec(lvl);
    return spec && spec->intro ? &*spec->intro : nullptr;
}

bool CutScenesController::isIntroLevel(int lvl) const {
    return introSpec(lvl) && intro(lvl);
}

// Not the opposite of isIntroLevel: a level whose file has an intro but whose intro object is
// missing is neither, and so is a level with no spec. Both opening routines return at once for
// those.
bool CutScenesController::isLateLevel(int lvl) const {
    return levelSpec(lvl) && !introSpec(lvl);
}

Object* CutScenesController::intro(int lvl) const {
    size_t i = size_t(lvl - 1);
    // Level 3 is entry 2; a level below 1, past the end or with an empty entry gives null.
    return lvl >= 1 && i < StartScene.size() ? StartScene[i].get() : nullptr;
}

namespace {

// Replaces the timing, shots and captions, clearing the lists first so that none of the target's
// earlier entries remain. The route and start pose are not touched here; makeIntros fills them
// when they are empty.
void copyIntro(const levels::IntroSpec& from, IntroCutscene& to) {
    to.length = from.length;
    to.arriveStart = from.arriveStart;
    to.arriveDuration = from.arriveDuration;
    to.arriveDistance = from.arriveDistance;
    to.shots.clear();
    for (const auto& s : from.shots) {
        CutsceneShot shot;
        shot.start = s.start;
        shot.duration = s.duration;
        shot.kind = s.kind;
        shot.focus = s.focus;
        shot.from = s.from;
        shot.to = s.to;
        shot.height = s.height;
        shot.distance = s.distance;
        shot.lookAhead = s.lookAhead;
        shot.ease = s.ease;
        to.shots.push_back(shot);
    }
    to.captions.clear();
    for (const auto& c : from.captions)
        to.captions.push_back({c.start, c.duration, c.text});
}

}  // namespace

// Cutscenes/Intros/LevelN for every level whose file has an intro, each a copy of
// Intros/Template played from its level's file: its shots, captions and waiting passengers.
void CutScenesController::makeIntros() {
    Object* self = gameObject();
    Object* intros = self ? self->findChild("Intros") : nullptr;
    Object* templ = intros ? intros->findChild("Template") : nullptr;
    if (!templ) return;
    World& w = self->world();
    for (const CatalogueEntry& e : levelCatalogue(w.assetsDir()).entries()) {
        const levels::IntroSpec* in = introSpec(e.number);
        if (!in) continue;
        const std::string name = "Level" + std::to_string(e.number);
        Object* made = w.instantiate(*templ, intros);
        made->setName(name);
        if (auto* cut = made->getComponent<IntroCutscene>()) {
            copyIntro(*in, *cut);
            // A scene may aim the template at a route of its own (the cockpit trial's loop).
            if (cut->route.empty()) cut->route = "Levels/" + name + "/Route";
            if (cut->startPose.empty()) cut->startPose = "Levels/" + name + "/Start";
        }
        if (Object* people = made->findChild("Passengers")) {
            // The first in->passengers children are shown and the rest hidden: with 3 wanted out
            // of 5, children 0 to 2 are on.
            for (size_t i = 0; i < people->children().size(); ++i)
                people->child(i)->setActive(int(i) < in->passengers);
        }
        // Grows the list just far enough for this level and leaves gaps empty: intros for levels 1
        // and 4 alone give four entries, with entries 1 and 2 null.
        if (StartScene.size() < size_t(e.number)) StartScene.resize(size_t(e.number));
        StartScene[size_t(e.number - 1)] = ObjectRef(made);
    }
}

// A bus number outside 0 to 3, or past the end of Players, changes nothing.
void CutScenesController::PlayersActive() {
    int car = currentCar();
    if (car >= 0 && car <= 3 && size_t(car) < Players.size()) setShown(Players[size_t(car)], true);
}

void CutScenesController::PlayersDeActive() {
    int car = currentCar();
    if (car >= 0 && car <= 3 && size_t(car) < Players.size()) setShown(Players[size_t(car)], false);
}

// Can run twice for one intro, at its natural end and again in the skip routine that follows, so
// each step here has to bear repeating.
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
    // Without a remembered panel, the one the level names now is hidden instead.
    setShown(shownPanel ? shownPanel : LevelLinks::levelInstruction(gameObject()->world()), false);
}

// The common end of a played and a skipped intro, run eight seconds after Instruction1 appears. It
// follows a wait, so the object is checked again before its world is used.
void CutScenesController::closing() {
    setShown(Instruction1, false);
    if (gameObject()) {
        World& w = gameObject()->world();
        setShown(LevelLinks::typingSound(w), false);
        setShown(LevelLinks::startButton(w), true);
    }
}

// The handle is kept so that SkipRoutine can stop the intro by itself, without ending its own run.
void CutScenesController::CallCutsce() {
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

// With a 34 second intro that ends itself, driving begins at 34, the start button comes at 42 and
// the camera is turned at 42.1. With any other ending, SkipRoutine takes over at 34 and does the
// eight-second wait and the closing, without the camera turn.
Routine CutScenesController::CutsceneRoutine() {
    int lvl = level();
    if (!isIntroLevel(lvl)) co_return;
    World& w = gameObject()->world();
    const levels::IntroSpec& in = *introSpec(lvl);
    // Both flags are copied before the first wait, so nothing after it reads the spec again.
    const bool showsInstruction = in.showInstruction;
    const bool endsItself = in.ends == "cutscene";
    setShown(skip, true);
    setShown(RccCamera, false);
    setShown(intro(lvl), true);
    if (showsInstruction) {
        levelInstruction_ = LevelLinks::levelInstruction(w);
        setShown(levelInstruction_, true);
    }
    co_await WaitForSeconds(in.length);

    if (showsInstruction) hideLevelInstruction();
    switchToDriving(lvl);
    setShown(skip, false);
    setShown(Instruction1, true);
    if (endsItself) {
        co_await WaitForSeconds(8.0);
        closing();
        co_await WaitForSeconds(0.1);
        setCam();
        co_return;
    }
    // The skip routine stops this one at once and finishes the sequence.
    CallSkip();
}

// The start button comes after 0.5 seconds and the camera is turned at 0.6. The weather is
// switched on only for a "storm" level, and only while the cockpit controls exist.
Routine CutScenesController::LateLevelRoutine() {
    int lvl = level();
    if (!isLateLevel(lvl)) co_return;
    setShown(RccCamera, true);
    co_await WaitForSeconds(0.5);
    if (gameObject()) setShown(LevelLinks::startButton(gameObject()->world()), true);
    auto spec = levelSpec(lvl);
    if (spec && spec->weather == "storm" && CockpitControls::Instance &&
        !CockpitControls::Instance->destroyed())
        CockpitControls::Instance->EnableWeather();
    co_await WaitForSeconds(0.1);
    setCam();
}

Routine CutScenesController::SkipRoutine() {
    setShown(skip, false);
    int lvl = level();
    if (!isIntroLevel(lvl)) {
        stopAllRoutines();
        co_return;
    }
    // Stopped first, or the intro would wake from its wait later and run its ending a second time.
    if (cutscene_.running()) stopRoutine(cutscene_);
    // isIntroLevel has just held, so the spec is not null here.
    if (introSpec(lvl)->showInstruction) hideLevelInstruction();
    switchToDriving(lvl);
    setShown(Instruction1, true);
    co_await WaitForSeconds(8.0);
    closing();
    // Also ends another skip that is still in its wait, so the closing is not repeated.
    stopAllRoutines();
}

// CallCutsce, Callme and CallSkip are not registered; callers that go by name reach them through
// CutsceneCall, XcallMe, SkipButton and SkipCutScene.
void CutScenesController::reflect(ClassBuilder<CutScenesController>& c) {
    c.field("StartScene", &CutScenesController::StartScene)
        .field("Players", &CutScenesController::Players)
        .link("RccCamera", &CutScenesController::RccCamera)
        .field("Instruction1", &CutScenesController::Instruction1)
        .link("Instruction2", &CutScenesController::Instruction2)
        .field("skip", &CutScenesController::skip)
        .op("CutsceneCall", &CutScenesController::CutsceneCall)
        .op("XcallMe", &CutScenesController::XcallMe)
        .op("SkipButton", &CutScenesController::SkipButton)
        .op("SkipCutScene", &CutScenesController::SkipCutScene)
        .op("PlayersActive", &CutScenesController::PlayersActive)
        .op("PlayersDeActive", &CutScenesController::PlayersDeActive);
}

}  // namespace bw
