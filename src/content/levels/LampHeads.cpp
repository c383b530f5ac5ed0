/*
 * Sets the emission of material slot 1 on the renderers below its object to lit or dark, by the
 * night flag or the world's wetness, and writes it again only when that answer changes.
 */
#include "content/levels/LampHeads.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace bw {

void LampHeads::start() {
    // Makes the first lateUpdate write the emission even when the answer is off, which on_ already
    // holds.
    applied_ = false;
}

void LampHeads::apply(bool on) {
    on_ = on;
    applied_ = true;
    for (MeshRenderer* r : gameObject()->getComponentsInChildren<MeshRenderer>(true)) {
        if (r->materials.size() > 1) r->materials[1].emission = on ? lit : dark;
    }
}

// After the frame's updates, which switch the weather (and its look) on and off.
void LampHeads::lateUpdate() {
    const bool on = night || RenderSettings::activeOf(gameObject()->world()).wetness >= wetAbove;
    if (!applied_ || on != on_) apply(on);
}

void LampHeads::reflect(ClassBuilder<LampHeads>& c) {
    c.field("dark", &LampHeads::dark)
        .field("lit", &LampHeads::lit)
        .field("night", &LampHeads::night)
        .field("wetAbove", &LampHeads::wetAbove);
}

}  // namespace bw
