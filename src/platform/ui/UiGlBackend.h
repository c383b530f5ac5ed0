#pragma once
// Puts Dear ImGui draw lists on screen with OpenGL 3.3: one shader, one streamed vertex and
// index buffer, scissor rects. Our own instead of the library's example back end, so the
// glyph atlas can live on the GPU as one byte per pixel and sprites as plain RGBA textures.
#include <cstdint>

struct ImDrawData;

namespace bw {

class UiGlBackend {
  public:
    bool init();
    void shutdown();
    void render(const ImDrawData& data, int framebufferWidth, int framebufferHeight);
    // Uploads coverage-only pixels (the glyph atlas), drawn as white with that alpha.
    static unsigned createAlphaTexture(const uint8_t* pixels, int width, int height);
    static unsigned createRgbaTexture(const uint8_t* pixels, int width, int height, bool mipmaps);
    static void deleteTexture(unsigned id);
    // Draw commands with this texture are plain colour: drawn without a texture fetch.
    unsigned solidTexture() const { return solid_; }

  private:
    struct Program {
        unsigned id = 0;
        int projection = -1, sampler = -1;
    };
    bool build(Program& p, const char* fragment);
    Program textured_, plain_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, solid_ = 0;
};

}  // namespace bw
