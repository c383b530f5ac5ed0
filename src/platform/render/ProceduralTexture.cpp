/*
 * Paints small RGBA images from formulas, chosen by name, and reads image files into the same
 * ImageData. A painter is a function of u and v between 0 and 1 that paint() calls for each pixel;
 * many patterns build on hash() and the noise made from it, with smoothEdge() for soft borders.
 * proceduralTexture() looks in its cache first, then in the table of painters(), and keeps what it
 * paints. The seeds are fixed, so a name gives the same pixels in each run.
 */
#include "platform/render/ProceduralTexture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include <stb_image.h>

namespace bw {

namespace {

struct Rgba {
    // Alpha defaults to 1, so a painter that returns three values paints opaque pixels.
    float r, g, b, a = 1;
};

Rgba mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

// A repeatable value from 0 to 1, both included, for a lattice point. The arithmetic is unsigned
// so that overflow wraps, and the low 16 bits are scaled by 65535.
float hash(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Smooth value noise that tiles with the given period.
float noise(float x, float y, int period, int seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](int i, int j) {
        // The double modulo also brings negative indices into 0..period-1: with period 8, -1
        // becomes 7 and 8 becomes 0, so opposite edges share lattice values.
        return hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // Smoothstep weights have zero slope at lattice points, which hides the cell borders: 0.25
    // becomes 0.15625, and 0.5 stays 0.5.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Each octave's period equals its frequency, so the sum still tiles over u and v from 0 to 1. The
// weights add up to 1, which keeps the result within 0..1.
float fractal(float u, float v, int seed) {
    return 0.5f * noise(u * 8, v * 8, 8, seed) + 0.3f * noise(u * 16, v * 16, 16, seed + 1) +
           0.2f * noise(u * 32, v * 32, 32, seed + 2);
}

// Coverage for a signed distance d, negative inside: 1 up to -width/2, 0.5 at d = 0, and 0 from
// width/2 on. The width must not be zero.
float smoothEdge(float d, float width) {
    return std::clamp(0.5f - d / width, 0.0f, 1.0f);
}

ImageData paint(int w, int h, const std::function<Rgba(float u, float v)>& fn) {
    ImageData img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Sampled at pixel centres, so u and v never reach 0 or 1: a 4-pixel row samples
            // 0.125, 0.375, 0.625 and 0.875.
            Rgba c = fn((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h));
            uint8_t* p = &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // Adding 0.5 before the cut to an integer rounds to nearest: 0.5 gives 128. The clamp
            // keeps the value within a byte.
            p[0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            p[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            p[2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            p[3] = uint8_t(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f);
            // Tested after rounding, so an alpha of 0.999, stored as 255, still counts as opaque.
            if (p[3] < 255) img.hasAlpha = true;
        }
    }
    return img;
}

Rgba asphalt(float u, float v) {
    float n = fractal(u, v, 7);
    // About 7% of the grid points get a light speck; the brightest grey is then near 0.2 + 0.09 +
    // 0.06 = 0.35.
    float grit = hash(int(u * 256), int(v * 256), 3) > 0.93f ? 0.06f : 0;
    float g = 0.2f + 0.09f * n + grit;
    return {g, g, g * 1.05f};
}

// Built on the first call and constant afterwards. std::less<> lets find() take a string_view
// without making a std::string.
const std::map<std::string, std::function<ImageData()>, std::less<>>& painters() {
    static const std::map<std::string, std::function<ImageData()>, std::less<>> m = {
        {"white", [] { return paint(4, 4, [](float, float) {
                           return Rgba{1, 1, 1};
                       }); }},
        {"checker",
         [] {
             return paint(64, 64, [](float u, float v) {
                 bool odd = (int(u * 8) + int(v * 8)) % 2;
                 return odd ? Rgba{0.78f, 0.79f, 0.82f} : Rgba{0.96f, 0.96f, 0.97f};
             });
         }},
        {"grid",
         [] {
             return paint(128, 128, [](float u, float v) {
                 float du = std::abs(std::fmod(u * 4, 1.0f) - 0.5f),
                       dv = std::abs(std::fmod(v * 4, 1.0f) - 0.5f);
                 float line = std::max(smoothEdge(0.5f - du, 0.03f), smoothEdge(0.5f - dv, 0.03f));
                 return mix(Rgba{0.92f, 0.93f, 0.95f}, Rgba{0.6f, 0.63f, 0.68f}, line);
             });
         }},
        {"asphalt", [] { return paint(128, 128, asphalt); }},
        {"road",
         [] {
             return paint(128, 256, [](float u, float v) {
                 Rgba c = asphalt(u, v);
                 float edge = std::min(std::abs(u - 0.06f), std::abs(u - 0.94f));
                 float centre = std::abs(u - 0.5f);
                 // Two dashes per tile: v from 0 to 0.25 and from 0.5 to 0.75 is painted.
                 bool dash = std::fmod(v * 2, 1.0f) < 0.5f;
                 // Subtracting 0.012 makes that the half-width of a line, so a mark covers 0.024
                 // of the texture's width.
                 float paintAmount = std::max(smoothEdge(edge - 0.012f, 0.008f),
                                              dash ? smoothEdge(centre - 0.012f, 0.008f) : 0.0f);
                 return mix(c, Rgba{0.95f, 0.95f, 0.9f},
                            paintAmount * (0.85f + 0.15f * fractal(u, v, 9)));
             });
         }},
        {"arrows",
         [] {
             return paint(128, 128, [](float u, float v) {
                 // A chevron pointing to +v: distance to the two arms of a "^".
                 float x = std::abs(u - 0.5f), y = std::fmod(v, 1.0f);
                 // Zero along the arms: the tip is at v = 0.75, and at x = 0.38, where the arms
                 // are cut off, v is about 0.33.
                 float d = std::abs((y - 0.75f) + x * 1.1f);
                 float inside = x < 0.38f ? smoothEdge(d - 0.09f, 0.02f) : 0.0f;
                 // White even where alpha is 0, so filtering blends in no dark fringe.
                 return Rgba{1, 1, 1, inside};
             });
         }},
        {"grass",
         [] {
             return paint(128, 128, [](float u, float v) {
                 float n = fractal(u, v, 21), blades = hash(int(u * 128), int(v * 128), 5);
                 return Rgba{0.25f + 0.1f * n, 0.5f + 0.14f * n + 0.05f * blades, 0.2f + 0.06f * n};
             });
         }},
        {"bricks",
         [] {
             return paint(128, 128, [](float u, float v) {
                 int row = int(v * 8);
                 // Odd rows shift by half a brick, which staggers the upright joints.
                 float uu = u * 4 + (row % 2 ? 0.5f : 0.0f);
                 float fu = std::fmod(uu, 1.0f), fv = std::fmod(v * 8, 1.0f);
                 // Bricks are 1/4 wide and 1/8 high, so 0.03 and 0.06 of a brick both come to
                 // 0.0075 of the texture: joints are equally thick both ways.
                 float mortar = std::max(smoothEdge(std::min(fu, 1 - fu) - 0.03f, 0.02f),
                                         smoothEdge(std::min(fv, 1 - fv) - 0.06f, 0.04f));
                 float tone = 0.85f + 0.15f * hash(int(uu), row, 11);
                 return mix(Rgba{0.66f * tone, 0.3f * tone, 0.22f * tone}, Rgba{0.82f, 0.8f, 0.76f},
                            mortar);
             });
         }},
        {"windows",
         [] {
             return paint(128, 128, [](float u, float v) {
                 float fu = std::fmod(u * 4, 1.0f), fv = std::fmod(v * 4, 1.0f);
                 bool glass = fu > 0.18f && fu < 0.82f && fv > 0.2f && fv < 0.8f;
                 if (!glass) return Rgba{0.78f, 0.76f, 0.72f};
                 // Hashed by window, not by pixel, so a whole pane is lit or dark; about 30% are
                 // lit.
                 float lit = hash(int(u * 4), int(v * 4), 17) > 0.7f ? 0.25f : 0.0f;
                 return Rgba{0.3f + lit, 0.42f + lit, 0.55f + lit * 0.5f};
             });
         }},
        {"stripes",
         [] {
             return paint(64, 64, [](float u, float v) {
                 // Crossing the tile in u or v adds 4 whole periods, so the diagonals join at the
                 // edges.
                 bool yellow = std::fmod((u + v) * 4, 1.0f) < 0.5f;
                 return yellow ? Rgba{0.98f, 0.78f, 0.1f} : Rgba{0.12f, 0.12f, 0.12f};
             });
         }},
        {"particle",
         [] {
             return paint(64, 64, [](float u, float v) {
                 float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
                 // The distance reaches 1 at the middle of each side; the clamp keeps the corners,
                 // at about 1.41, fully transparent. Squaring softens the falloff: halfway out
                 // alpha is 0.25.
                 float a = std::clamp(1 - d, 0.0f, 1.0f);
                 return Rgba{1, 1, 1, a * a};
             });
         }},
    };
    return m;
}

}  // namespace

std::shared_ptr<const ImageData> proceduralTexture(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const ImageData>, std::less<>> made;
    // Held while painting too, so two threads asking for the same new name cannot both paint it.
    std::lock_guard lock(mutex);
    if (auto it = made.find(name); it != made.end()) return it->second;
    auto p = painters().find(name);
    // An unknown name is not cached; each request for it searches both maps again.
    if (p == painters().end()) return nullptr;
    auto img = std::make_shared<const ImageData>(p->second());
    made.emplace(std::string(name), img);
    return img;
}

std::vector<std::string> proceduralTextureNames() {
    std::vector<std::string> out;
    for (const auto& [n, f] : painters())
        out.push_back(n);
    return out;
}

Result<ImageData> loadImageFile(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for 4 channels whatever the file holds, which the size computed below
    // relies on; channels receives the file's own count.
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        return Error{file.string() + ": cannot read the image (" + (why ? why : "unknown reason") +
                     ")"};
    }
    ImageData out;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    out.hasAlpha = false;
    // Looks at the alpha bytes, not the file's channel count, so an RGBA file with only opaque
    // pixels is still drawn as opaque by SceneRenderer.
    for (size_t i = 3; i < out.rgba.size(); i += 4) {
        if (out.rgba[i] < 255) {
            out.hasAlpha = true;
            break;
        }
    }
    return out;
}

}  // namespace bw
