#pragma once
// An off-screen colour and depth target for the 3-D scene, for two reasons that may come
// together: a fraction of the window's pixels (the settings' render scale), stretched onto the
// window afterwards, and multisampling (the settings' msaa), resolved before the stretch. On a
// software rasterizer the lit pixels are most of a frame's cost; the interface is drawn after
// the stretch, at the window's own resolution, so text stays sharp. Needs a current GL context.
namespace bw {

class SceneTarget {
  public:
    SceneTarget() = default;
    ~SceneTarget() = default;  // the GPU objects go in shutdown(), while a context is current
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // The samples a pixel the driver gives for a wish (0 or 1: none); 0 without a context.
    static int supportedSamples(int wanted);

    // Binds a target of width x height pixels with `samples` samples a pixel (0: one), made or
    // remade as needed, for drawing.
    void begin(int width, int height, int samples = 0);
    // Resolves and stretches what was drawn onto the window's framebuffer, width x height
    // pixels, and leaves that bound.
    void present(int width, int height);
    void shutdown();  // frees the GPU objects while the context is still current

  private:
    void make(int width, int height, int samples);
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    unsigned resolveFbo_ = 0, resolveColor_ = 0;  // with samples only
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace bw
