#include "content/pickups/ParticlesController.h"

#include "content/pickups/BusHold.h"
#include "content/pickups/LevelContext.h"
#include "content/pickups/PickupEffects.h"
#include "content/pickups/PickupLetter.h"
#include "content/pickups/WordPanel.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace bw {

int ParticlesController::letterBound(int level) {
    switch (level) {
        case 1:
            return 3;
        case 2:
        case 3:
        case 4:
            return 2;
        case 5:
            return 4;
        default:
            return -1;
    }
}

Object* ParticlesController::wordPanel(int level) const {
    switch (level) {
        case 1:
            return StarsPanel.get();
        case 2:
            return BusPanel.get();
        case 3:
            return MoonPanel.get();
        case 4:
            return CarPanel.get();
        case 5:
            return CoachPanel.get();
        default:
            return nullptr;
    }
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
    if (pickup->compareTag("UiParticles")) {
        playPickupSound(*pickup);
        hidePickupModel(*pickup);
        playPickupParticles(*pickup);
    }
    int level = selectedLevel();
    int bound = letterBound(level);
    if (bound < 0) co_return;
    if (pickup->compareTag("AlfaTextUI")) {
        if (CheckParticleNumber > bound) co_return;
        collectPickup(*pickup);
        noteLetter(*pickup, level);
        ++CheckParticleNumber;
    } else if (pickup->compareTag("LastAlfaParticle")) {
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
    holding_ = true;
    panel->setActive(true);
    co_await WaitForSeconds(5.0);
    if (Object* p = wordPanel(selectedLevel())) p->setActive(false);
    release();
}

void ParticlesController::release() {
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
        .op("CallUiFunction", &ParticlesController::CallUiFunction);
}

}  // namespace bw
