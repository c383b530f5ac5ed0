#pragma once
// Texture uploads shared by the scene and interface drawing. Needs a current GL context.
#include <cstdint>

namespace bw {

// Uploads an RGBA image into the bound 2-D texture with its whole mip chain.
void uploadMipmapped(const uint8_t* rgba, int w, int h);

}  // namespace bw
