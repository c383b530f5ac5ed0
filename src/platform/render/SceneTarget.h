#pragma once
// An off-screen colour and depth target for the 3-D scene, for any of three reasons: a
// fraction of the window's pixels (the settings' render scale), stretched onto the window
// afterwards; multisampling (the settings' msaa), resolved before the stretch; and edge
// smoothing, a full-screen pass over the finished colour on its way to the window. On a
// software rasterizer the lit pixels are most of a frame's cost; the interface is drawn after
// the stretch, at the window's own resolution, so text stays sharp. Needs a current GL context.
#include <memory>

namespace bw {

class EdgeSmoothing;

class SceneTarget {
  public:
    SceneTarget();
    ~SceneTarget();  // the GPU objects go in shutdown(), while a context is current
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // The samples a pixel the driver gives for a wish (0 or 1: none); 0 without a context.
    static int supportedSamples(int wanted);

    // Binds a target of width x height pixels with `samples` samples a pixel (0: one), made or
    // remade as needed, for drawing; with smoothEdges its colour can be read back as a texture.
    void begin(int width, int height, int samples = 0, bool smoothEdges = false);
    // Resolves and stretches what was drawn onto the window's framebuffer, width x height
    // pixels, smoothing its edges on the way when begin asked for it, and leaves that bound.
    void present(int width, int height);
    void shutdown();  // frees the GPU objects while the context is still current

  private:
    void make(int width, int height, int samples, bool sampled);
    void shutdownBuffers();
    // Buffers where nothing reads the colour back but a blit; textures for the smoothing pass.
    unsigned fbo_ = 0, color_ = 0, colorTexture_ = 0, depth_ = 0;
    unsigned resolveFbo_ = 0, resolveColor_ = 0, resolveTexture_ = 0;  // with samples only
    int width_ = 0, height_ = 0, samples_ = 0;
    bool sampled_ = false;
    std::unique_ptr<EdgeSmoothing> smoothing_;
};

}  // namespace bw
