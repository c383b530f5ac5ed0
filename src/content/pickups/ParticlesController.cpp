/*
 * Turns trigger contacts into pickup effects, a letter count and a timed word panel. Each contact
 * starts its own routine, which sorts the pickup by tag and takes the letter limit from the
 * level's file. The last letter, or a call to CallUiFunction, leads to CallUIPanels, which stops
 * the bus, shows the panel and hands control back through release. The holding_ flag ties the stop
 * to its undoing, whether the routine or onDisable gets there first.
 */
#include "content/pickups/ParticlesController.h"

#include "content/levels/LevelSpecs.h"
#include "content/pickups/BusHold.h"
#include "content/pickups/LevelContext.h"
#include "content/pickups/PickupEffects.h"
#include "content/pickups/PickupLetter.h"
#include "content/pickups/WordPanel.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace bw {

namespace {

std::shared_ptr<const levels::LevelSpec> spec(const Component& c, int level) {
    return c.gameObject() ? levels::levelSpecFor(c.gameObject()->world(), level) : nullptr;
}

}  // namespace

int ParticlesController::letterBound(int level) const {
    auto s = spec(*this, level);
    // A take of 4 gives 3: letters are accepted at counts 0, 1, 2 and 3, and the next one finds 4
    // and is refused.
    return s && s->letters ? s->letters->take - 1 : -1;
}

// The panel the level's file names: one of the five of levels 1 to 5 by its field, any other
// by its name under Pickups/WordPanels. Its word is the file's.
Object* ParticlesController::wordPanel(int level) const {
    auto s = spec(*this, level);
    if (!s || !s->letters) return nullptr;
    const std::string& name = s->letters->panel;
    const std::pair<const char*, const ObjectRef*> known[] = {
        {"StarsPanel", &StarsPanel}, {"BusPanel", &BusPanel},     {"MoonPanel", &MoonPanel},
        {"CarPanel", &CarPanel},     {"CoachPanel", &CoachPanel},
    };
    Object* panel = nullptr;
    for (const auto& [field, ref] : known) {
        if (name == field) panel = ref->get();
    }
    // Also reached when the name is one of the five but its field gives no object.
    if (!panel && WordPanels.get()) panel = WordPanels.get()->findChild(name);
    if (!panel) {
        logError("ParticlesController: no word panel \"" + name + "\" for level " +
                 std::to_string(level));
        return nullptr;
    }
    // Each lookup brings the panel's word in line with the file, so noteLetter, which looks the
    // panel up first, collects against the current word.
    if (auto* word = panel->getComponent<WordPanel>(); word && word->word != s->letters->word)
        word->word = s->letters->word;
    return panel;
}

void ParticlesController::onEnable() {
    if (published_) return;
    published_ = true;
    instance = self<ParticlesController>();
}

void ParticlesController::onTriggerEnter(Collider& other) {
    if (Object* o = other.gameObject()) startRoutine(OnTriggerEnter(ObjectRef(o)));
}

void ParticlesController::noteLetter(Object& pickup, int level) {
    Object* panel = wordPanel(level);
    auto* letter = pickup.getComponent<PickupLetter>();
    if (!panel || !letter) return;
    if (auto* word = panel->getComponent<WordPanel>()) word->collect(letter->letter);
}

Routine ParticlesController::OnTriggerEnter(ObjectRef pickupRef) {
    Object* pickup = pickupRef.get();
    if (!pickup) co_return;
    // Zones are served before the bound is looked up, so they work in levels without letters too.
    if (pickup->compareTag("UiParticles")) {
        playPickupSound(*pickup);
        hidePickupModel(*pickup);
        playPickupParticles(*pickup);
    }
    int level = selectedLevel();
    int bound = letterBound(level);
    if (bound < 0) co_return;
    if (pickup->compareTag("AlfaTextUI")) {
        // A refused letter stays on the road untouched, because collectPickup is not reached.
        if (CheckParticleNumber > bound) co_return;
        collectPickup(*pickup);
        noteLetter(*pickup, level);
        ++CheckParticleNumber;
    } else if (pickup->compareTag("LastAlfaParticle")) {
        // The closing letter is neither checked against the bound nor counted, so it ends the word
        // even when earlier letters were missed.
        collectPickup(*pickup);
        noteLetter(*pickup, level);
        logDebug("ide logic saii chl rha");
        co_await WaitForSeconds(1.0);
        startRoutine(CallUIPanels());
    }
}

void ParticlesController::CallUiFunction() {
    startRoutine(CallUIPanels());
}

Routine ParticlesController::CallUIPanels() {
    Object* panel = wordPanel(selectedLevel());
    if (!panel) co_return;
    hidePlayerGates();
    setDrivingControlsShown(false);
    if (auto* body = getComponent<Rigidbody>()) body->setIsKinematic(true);
    // Set only when this routine has stopped the bus; a level without a panel returns earlier and
    // leaves the controls alone.
    holding_ = true;
    panel->setActive(true);
    co_await WaitForSeconds(5.0);
    // Looked up again because the pointer from before the wait may no longer hold.
    if (Object* p = wordPanel(selectedLevel())) p->setActive(false);
    release();
}

void ParticlesController::release() {
    // Makes a second call do nothing, and keeps onDisable from switching on controls that this
    // component did not switch off.
    if (!holding_) return;
    holding_ = false;
    setDrivingControlsShown(true);
    if (auto* body = getComponent<Rigidbody>()) body->setIsKinematic(false);
}

// A hidden bus stops its routines; the hold must not outlive the routine that would end it.
void ParticlesController::onDisable() {
    release();
}

void ParticlesController::reflect(ClassBuilder<ParticlesController>& c) {
    c.field("CheckParticleNumber", &ParticlesController::CheckParticleNumber)
        .field("StarsPanel", &ParticlesController::StarsPanel)
        .field("BusPanel", &ParticlesController::BusPanel)
        .field("MoonPanel", &ParticlesController::MoonPanel)
        .field("CarPanel", &ParticlesController::CarPanel)
        .field("CoachPanel", &ParticlesController::CoachPanel)
        .field("WordPanels", &ParticlesController::WordPanels)
        .op("CallUiFunction", &ParticlesController::CallUiFunction);
}

}  // namespace bw
