#pragma once
// The render module's scene components: Camera, MeshRenderer, Light, ParticleSystem and
// RenderSettings. They hold data and work headless; the window's SceneRenderer draws them.
namespace bw {

class ComponentRegistry;

void registerRenderComponents(ComponentRegistry& registry);

}  // namespace bw
