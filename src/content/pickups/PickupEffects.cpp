/*
 * Small steps for a taken pickup, each finding its part by component on the root or by child
 * index. A missing part is skipped, so a pickup may lack some of them.
 */
#include "content/pickups/PickupEffects.h"

#include "platform/core/Component.h"
#include "platform/core/Widgets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"

namespace bw {

void playPickupSound(Object& pickup) {
    if (auto* audio = pickup.getComponent<AudioSource>()) audio->play();
}

void hidePickupModel(Object& pickup) {
    if (Object* model = pickup.child(0)) model->setActive(false);
}

void playPickupParticles(Object& pickup) {
    for (size_t i : {size_t(1), size_t(2)}) {
        Object* effect = pickup.child(i);
        if (!effect) continue;
        if (auto* particles = effect->getComponent<ParticleSystem>()) particles->play();
    }
}

void disablePickupCollider(Object& pickup) {
    if (auto* box = pickup.getComponent<BoxCollider>()) box->setEnabled(false);
}

void collectPickup(Object& pickup) {
    playPickupSound(pickup);
    disablePickupCollider(pickup);
    // Hides just the model; the root stays active for the sound and the particle children.
    hidePickupModel(pickup);
    playPickupParticles(pickup);
}

}  // namespace bw
