/*
 * Keeps enabled mesh renderers in the shared EnabledList, names their fields for reflection and
 * makes a first material on demand.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/EnabledList.h"

namespace bw {

Material& MeshRenderer::material() {
    // Growing the materials vector later can move its elements, so don't keep the returned
    // reference.
    if (materials.empty()) materials.emplace_back();
    return materials.front();
}

void MeshRenderer::onEnable() {
    EnabledList<MeshRenderer>::add(this);
}
void MeshRenderer::onDisable() {
    EnabledList<MeshRenderer>::remove(this);
}

void MeshRenderer::reflect(ClassBuilder<MeshRenderer>& c) {
    c.field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::materials)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows);
}

}  // namespace bw
