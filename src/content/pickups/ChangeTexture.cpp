/*
 * Copies one of four optional materials onto the object's renderer and onto one material slot of
 * its second child. The first enable publishes the instance and paints once. CallTexture repeats
 * the paint on request, with whatever bus is selected then.
 */
#include "content/pickups/ChangeTexture.h"

#include "content/pickups/LevelContext.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

namespace bw {

void ChangeTexture::onEnable() {
    // Later enables skip both the publishing and the paint, so a bus chosen afterwards shows only
    // through CallTexture or paint.
    if (published_) return;
    published_ = true;
    Instance = self<ChangeTexture>();
    CallTexture();
}

void ChangeTexture::CallTexture() {
    paint(selectedBus());
}

void ChangeTexture::paint(int bus) {
    auto* own = getComponent<MeshRenderer>();
    if (!own) {
        logWarning("Parent MeshRenderer not found");
        return;
    }
    const std::optional<Material>* chosen = nullptr;
    switch (bus) {
        case 0:
            chosen = &Bus1;
            break;
        case 1:
            chosen = &Bus2;
            break;
        case 2:
            chosen = &Bus3;
            break;
        case 3:
            chosen = &Bus4;
            break;
        default:
            logWarning("Invalid currentCar index: " + std::to_string(bus));
            return;
    }
    logDebug("Texture " + std::to_string(bus + 1) + " changed");
    // An unset paint leaves both renderers as they were.
    if (!chosen->has_value()) return;
    own->material() = **chosen;
    Object* second = gameObject()->child(1);
    auto* child = second ? second->getComponent<MeshRenderer>() : nullptr;
    if (!child) {
        logWarning("Child MeshRenderer not found");
        return;
    }
    // Slot 1 exists only with two or more materials; a child with one keeps it.
    if (child->materials.size() > 1) {
        child->materials[1] = **chosen;
        logDebug("Child texture changed");
    }
}

void ChangeTexture::reflect(ClassBuilder<ChangeTexture>& c) {
    c.field("Bus1", &ChangeTexture::Bus1)
        .field("Bus2", &ChangeTexture::Bus2)
        .field("Bus3", &ChangeTexture::Bus3)
        .field("Bus4", &ChangeTexture::Bus4)
        .op("CallTexture", &ChangeTexture::CallTexture);
}

}  // namespace bw
