#pragma once
// The render module's scene components: Camera, MeshRenderer, Light, ParticleSystem and
// RenderSettings. They hold data and work headless; the window's SceneRenderer draws them.
namespace bw {

struct ModuleHooks;

class ComponentRegistry;

void registerRenderComponents(ComponentRegistry& registry);

// The module's part in the program (platform/core/ModuleHooks.h).
void addRenderHooks(ModuleHooks& hooks);

}  // namespace bw
