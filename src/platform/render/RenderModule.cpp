/*
 * Makes the render module's scene components known to the program: addRenderHooks only appends
 * registerRenderComponents to the hooks' component list, and nothing is registered until that
 * function is called with a registry, which then gets each type under the name given here.
 */
#include "platform/render/RenderModule.h"

#include "platform/core/ModuleHooks.h"
#include "platform/core/Registry.h"
#include "platform/render/BusModel.h"
#include "platform/render/Camera.h"
#include "platform/render/DestinationSign.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MirrorCamera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

namespace bw {

void registerRenderComponents(ComponentRegistry& r) {
    r.add<Camera>("Camera");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<Light>("Light");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<RenderSettings>("RenderSettings");
    r.add<BusModel>("BusModel");
    r.add<DestinationSign>("DestinationSign");
    r.add<MirrorCamera>("MirrorCamera");
}

void addRenderHooks(ModuleHooks& hooks) {
    hooks.components.push_back(registerRenderComponents);
}

}  // namespace bw
