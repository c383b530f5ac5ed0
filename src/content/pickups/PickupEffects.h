#pragma once
// The shared steps of taking a pickup. A pickup object is laid out the same way for letters
// and zones: its AudioSource and trigger BoxCollider on the root, child 0 the model that
// vanishes, children 1 and 2 the particle effects that play where it stood.
#include "platform/core/Object.h"

namespace bw {

void playPickupSound(Object& pickup);
void hidePickupModel(Object& pickup);        // child 0
void playPickupParticles(Object& pickup);    // the ParticleSystems on children 1 and 2
void disablePickupCollider(Object& pickup);  // so the same pickup cannot fire again
// All four, in the order a letter is taken: sound, collider, model, particles.
void collectPickup(Object& pickup);

}  // namespace bw
