#pragma once
// Textures made in code (RGBA, 8 bits a channel), for materials that name them:
//   checker, grid, asphalt, road (lane marks along v), arrows (chevrons along +v, on
//   transparent), grass, bricks, windows (a facade), stripes (hazard), particle (a soft dot),
//   white. Any other name is looked for as assets/textures/<name>.png.
// Painted once per process and shared by every world: they are constants of the code, which
// no game changes or adds to (a world's own meshes are another matter: ProceduralMesh.h).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace bw {

struct ImageData {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool hasAlpha = false;  // some pixel is not opaque
};

std::shared_ptr<const ImageData> proceduralTexture(std::string_view name);  // nullptr: unknown
std::vector<std::string> proceduralTextureNames();
// Reads a PNG (or JPEG, BMP, TGA) file; the error names the file.
[[nodiscard]] Result<ImageData> loadImageFile(const std::filesystem::path& file);

}  // namespace bw
