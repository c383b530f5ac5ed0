#pragma once
// An off-screen colour and depth target for the 3-D scene at a fraction of the window's
// pixels, stretched onto the window afterwards (the settings' render scale). On a software
// rasterizer the lit pixels are most of a frame's cost; the interface is drawn after the
// stretch, at the window's own resolution, so text stays sharp. Needs a current GL context.
namespace bw {

class SceneTarget {
  public:
    SceneTarget() = default;
    ~SceneTarget() = default;  // the GPU objects go in shutdown(), while a context is current
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Binds a target of width x height pixels (made or resized as needed) for drawing.
    void begin(int width, int height);
    // Stretches what was drawn onto the window's framebuffer, width x height pixels, and
    // leaves that bound.
    void present(int width, int height);
    void shutdown();  // frees the GPU objects while the context is still current

  private:
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace bw
