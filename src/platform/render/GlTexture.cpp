#include "platform/render/GlTexture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace bw {

// Uploads an RGBA image with its mip chain made here by 2x2 averaging: asking the driver to
// make mipmaps makes a software rasterizer compile its blit shaders, tens of milliseconds at
// start-up.
void uploadMipmapped(const uint8_t* rgba, int w, int h) {
    std::vector<uint8_t> level(rgba, rgba + size_t(w) * size_t(h) * 4), next;
    for (int lod = 0;; ++lod) {
        glTexImage2D(GL_TEXTURE_2D, lod, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.data());
        if (w == 1 && h == 1) break;
        int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        next.assign(size_t(nw) * size_t(nh) * 4, 0);
        for (int y = 0; y < nh; ++y) {
            for (int x = 0; x < nw; ++x) {
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy) {
                        for (int dx = 0; dx < 2; ++dx) {
                            int sx = std::min(w - 1, 2 * x + dx), sy = std::min(h - 1, 2 * y + dy);
                            sum += level[(size_t(sy) * size_t(w) + size_t(sx)) * 4 + size_t(c)];
                        }
                    }
                    next[(size_t(y) * size_t(nw) + size_t(x)) * 4 + size_t(c)] =
                        uint8_t((sum + 2) / 4);
                }
            }
        }
        level.swap(next);
        w = nw;
        h = nh;
    }
}

}  // namespace bw
