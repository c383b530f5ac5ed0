#pragma once
// The OpenGL 3.3 back end: draws what extract (SceneExtract.h) makes of a world's views, the
// main camera's and the mirrors', each a RenderFrame: meshes instanced by mesh cell, part,
// texture, distance band and the local lights that reach them (large meshes cut into cells,
// MeshCells.h), a shadow map for the brightest directional light, point and spot lights, the
// sky gradient, fog and particles. Needs a current GL context; the window owns one. Everything
// it reads is the render components' data, so a scene looks the same whatever front end
// built it.
#include <memory>
#include <string>

#include "platform/core/Result.h"

namespace bw {

class World;

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
    int shadowCasters = 0;
    bool shadowReused = false;  // the map of still casters was kept (moving ones drawn over a copy)
    int particles = 0;
    int lights = 0;
    int mirrors = 0;  // mirror views drawn this frame (their draws are in drawCalls)
};

class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles shaders and makes GPU buffers.
    [[nodiscard]] Status init();
    // Renders into the bound framebuffer, width x height pixels.
    void render(const World& world, int width, int height);
    void shutdown();  // frees GPU objects while the context is still current
    const RenderStats& stats() const;
    void setShadowMapSize(int pixels);  // rounded up to a power of two; 1024 by default

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bw
