#pragma once
// Smooths the stair-stepped edges of the 3-D scene in one full-screen pass over its finished
// colour (a luma-edge filter in the manner of FXAA): where the brightness steps sharply, the
// pixel is blended along the edge; flat areas cost five taps and an early out. On a software
// rasterizer this is a fraction of what multisampling costs, which shades every sample.
// Needs a current GL context.
#include "platform/render/GlShader.h"

namespace bw {

class EdgeSmoothing {
  public:
    EdgeSmoothing() = default;
    ~EdgeSmoothing() = default;  // the GPU objects go in shutdown(), while a context is current
    EdgeSmoothing(const EdgeSmoothing&) = delete;
    EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;

    // Draws the texture (of texWidth x texHeight texels) smoothed over the bound framebuffer's
    // width x height pixels; false when the pass could not be built (the caller blits instead).
    bool draw(unsigned texture, int texWidth, int texHeight, int width, int height);
    void shutdown();

  private:
    bool build();
    GlShader shader_;
    unsigned vao_ = 0;
    bool failed_ = false;
};

}  // namespace bw
