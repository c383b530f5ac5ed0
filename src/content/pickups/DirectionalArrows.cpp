/*
 * Slides a mesh's main texture along one axis as scaled game time passes.
 */
#include "content/pickups/DirectionalArrows.h"

#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace bw {

void DirectionalArrows::update() {
    auto* mesh = getComponent<MeshRenderer>();
    if (!mesh) return;
    // The offset comes from the clock's total, not a per-frame sum; at speed 0.6, two seconds give
    // -1.2.
    float offset = float(-ticksToSeconds(gameObject()->world().clock().scaledNow) * speed);
    mesh->setMainTextureOffset(alongV ? Vec2(0, offset) : Vec2(offset, 0));
}

void DirectionalArrows::reflect(ClassBuilder<DirectionalArrows>& c) {
    c.field("speed", &DirectionalArrows::speed).field("alongV", &DirectionalArrows::alongV);
}

}  // namespace bw
