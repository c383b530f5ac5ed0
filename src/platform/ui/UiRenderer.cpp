/*
 * Draws a world's interface through ImGui's background draw list and hands the result to the GL
 * backend. Each render builds a fresh UiFrame, applies the pressed-button scaling to it, and then
 * walks its nodes in order, so later nodes cover earlier ones. Shapes are computed in pixels with
 * y up, and Impl::screen applies the node's transform and flips y as the vertices are written. The
 * draw list, the time and the screen height are set by render and read by the drawing methods,
 * which therefore work only inside it. Sprites and button tints are kept between frames. init must
 * succeed before render draws anything.
 */
#include "platform/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include <imgui.h>
#include <stb_image.h>

#include "platform/core/Log.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/World.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/IconCache.h"
#include "platform/ui/InputFieldView.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiGlBackend.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTree.h"

namespace bw {

namespace {

constexpr float kPi = 3.14159265f;

using Poly = std::vector<Vec2>;

ImU32 toU32(const Color& c, float alpha = 1) {
    // Adding 0.5 before the cut to int rounds to the nearest step: 0.5 becomes 128.
    auto ch = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha));
}

Color mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// One layer that blends as `top` (at alpha topAlpha) over `under` (at underAlpha) over
// whatever lies beneath both.
ImU32 overShadow(const Color& top, float topAlpha, const Color& under, float underAlpha) {
    // What shows through both layers is the product of what each lets through. With topAlpha 0.5
    // and underAlpha 0.25, a is 1 - 0.5 * 0.75 = 0.625, and the colour is 0.8 of top plus 0.2 of
    // under.
    float a = 1 - (1 - topAlpha) * (1 - underAlpha);
    // Two fully transparent layers would divide by zero below.
    if (a <= 0) return toU32(top, 0);
    auto ch = [&](float t, float u) {
        return (t * topAlpha + u * underAlpha * (1 - topAlpha)) / a;
    };
    return toU32({ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a});
}

Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Counter-clockwise outline of a rect (y up) with rounded corners.
Poly roundedRect(const UiRect& r, float radius) {
    // More than half the shorter side would make neighbouring corner arcs overlap.
    radius = std::clamp(radius, 0.0f, std::min(r.size.x, r.size.y) * 0.5f);
    Poly p;
    if (radius < 0.5f) return {r.min, {r.max().x, r.min.y}, r.max(), {r.min.x, r.max().y}};
    // Larger corners get more segments, within 3 to 10: a radius of 12 gives 6.
    int seg = std::clamp(int(radius / 2), 3, 10);
    Vec2 centers[4] = {{r.max().x - radius, r.min.y + radius},
                       {r.max().x - radius, r.max().y - radius},
                       {r.min.x + radius, r.max().y - radius},
                       {r.min.x + radius, r.min.y + radius}};
    // The corners run bottom right, top right, top left, bottom left, and each arc starts a
    // quarter turn after the one before, which keeps the outline counter-clockwise. The arcs' end
    // points also form the straight sides.
    for (int c = 0; c < 4; ++c) {
        float a0 = -kPi / 2 + float(c) * kPi / 2;
        for (int i = 0; i <= seg; ++i) {
            float a = a0 + float(i) / float(seg) * kPi / 2;
            p.push_back(centers[c] + radius * Vec2(std::cos(a), std::sin(a)));
        }
    }
    return p;
}

// Keeps the part of a convex polygon where dot(n, p) <= d.
Poly clip(const Poly& in, Vec2 n, float d) {
    Poly out;
    for (size_t i = 0; i < in.size(); ++i) {
        Vec2 a = in[i], b = in[(i + 1) % in.size()];
        float da = glm::dot(n, a) - d, db = glm::dot(n, b) - d;
        // A corner exactly on the line is kept here, and the crossing test below wants strictly
        // opposite signs, so such a corner is not added twice.
        if (da <= 0) out.push_back(a);
        // The distances to the line give the crossing point: da = -1 and db = 3 put it at -1 / -4,
        // a quarter of the way from a to b.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

Vec2 direction(float a) {
    return {std::cos(a), std::sin(a)};
}

// The filled part of an image's shape, as convex pieces.
std::vector<Poly> filledPieces(const Poly& shape, const UiRect& r, const Image& img) {
    // Clips the outline by the fill amount. A full image comes back whole and an empty one gives
    // no pieces, so the caller draws no fill for it.
    float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (f >= 1) return {shape};
    if (f <= 0) return {};
    switch (img.fillMethod) {
        case FillMethod::Horizontal:
            // Origin 1 fills from the right, by negating both sides of the clip test. For a rect
            // 200 wide from x = 100 at fill 0.25, it keeps x >= 250; the other case keeps x <=
            // 150.
            return {img.fillOrigin == 1 ? clip(shape, {-1, 0}, -(r.max().x - f * r.size.x))
                                        : clip(shape, {1, 0}, r.min.x + f * r.size.x)};
        case FillMethod::Vertical:
            // The same scheme upwards: origin 1 fills down from the top, the other case up from
            // the bottom.
            return {img.fillOrigin == 1 ? clip(shape, {0, -1}, -(r.max().y - f * r.size.y))
                                        : clip(shape, {0, 1}, r.min.y + f * r.size.y)};
        case FillMethod::Radial360: {
            // Origins: 0 bottom, 1 right, 2 top, 3 left (angles in y-up space).
            static const float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};
            // The clamp keeps the table index in range, whatever origin the image holds.
            float start = kStart[std::clamp(img.fillOrigin, 0, 3)];
            float sweep = f * 2 * kPi;
            // Angles grow counter-clockwise, so a clockwise fill ends at the start angle and
            // reaches back by the sweep.
            float lo = img.fillClockwise ? start - sweep : start;
            Vec2 c = r.center();
            std::vector<Poly> pieces;
            // No piece spans more than a quarter turn, so two half-plane clips cut each wedge and
            // the pieces stay convex. A fill of 0.6 sweeps 216 degrees and gives three pieces of
            // 72. The small subtraction stops rounding from adding an extra piece at exact
            // quarters.
            int n = int(std::ceil(sweep / (kPi / 2) - 1e-4f));
            for (int i = 0; i < n; ++i) {
                float a0 = lo + sweep * float(i) / float(n),
                      a1 = lo + sweep * float(i + 1) / float(n);
                Vec2 d0 = direction(a0), d1 = direction(a1);
                // Inside the wedge: left of the a0 ray and right of the a1 ray.
                Poly p = clip(shape, Vec2(d0.y, -d0.x), glm::dot(Vec2(d0.y, -d0.x), c));
                p = clip(p, Vec2(-d1.y, d1.x), glm::dot(Vec2(-d1.y, d1.x), c));
                // A wedge that misses the shape leaves fewer than three corners, and there is
                // nothing to fill.
                if (p.size() >= 3) pieces.push_back(std::move(p));
            }
            return pieces;
        }
    }
    return {shape};
}

struct Sprite {
    unsigned texture = 0;
    int width = 0, height = 0;
};

// A button's colour on its way to the target, and the time it was last drawn; the gap between
// draws sets the size of the next fade step.
struct Tint {
    Color current;
    double seen = 0;
};

}  // namespace

// The renderer's state. The sprites, reported names and tints last from frame to frame; dl points
// at ImGui's list only while render runs and is null otherwise.
struct UiRenderer::Impl {
    UiGlBackend gl;
    ImGuiContext* context = nullptr;
    unsigned atlasTexture = 0;
    std::filesystem::path assetsDir;
    std::map<std::string, Sprite, std::less<>> sprites;
    std::set<std::string, std::less<>> reported;
    std::unordered_map<const Button*, Tint> tints;
    std::function<void()> overlay;
    double now = 0, last = 0;
    float screenH = 0;
    int vertices = 0;
    double covered = 0;
    ImDrawList* dl = nullptr;

    // The font atlas was passed in at CreateContext, so ImGui treats it as shared and does not
    // free it with the context. The textures are deleted by shutdown, not here.
    ~Impl() {
        if (context) ImGui::DestroyContext(context);
    }

    Status init(const std::filesystem::path& assets) {
        assetsDir = assets;
        GlyphAtlas& glyphs = GlyphAtlas::shared();
        glyphs.startBuilding(assets);
        // The atlas is read below, so its build has to be finished and known to have succeeded
        // first.
        if (auto built = glyphs.wait(); !built) return built;
        if (!gl.init()) return Error{"the interface shader does not build"};
        ImFontAtlas* atlas = glyphs.atlas();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // The pixels belong to the atlas, one byte of coverage each, so they are uploaded before
        // glyphs.release().
        atlas->GetTexDataAsAlpha8(&pixels, &w, &h);
        atlasTexture = UiGlBackend::createAlphaTexture(pixels, w, h);
        atlas->SetTexID(reinterpret_cast<ImTextureID>(intptr_t(atlasTexture)));
        glyphs.release();
        // Creating the context with the atlas makes ImGui use these fonts instead of building its
        // own.
        context = ImGui::CreateContext(atlas);
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        // Null names keep ImGui from reading or writing its settings and log files.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.FontDefault = glyphs.font(15, false);
        ImGui::StyleColorsDark();
        return {};
    }

    // Deletes GL objects, so the GL context must still be current when it runs.
    void shutdown() {
        for (auto& [n, s] : sprites)
            UiGlBackend::deleteTexture(s.texture);
        sprites.clear();
        UiGlBackend::deleteTexture(atlasTexture);
        atlasTexture = 0;
        gl.shutdown();
    }

    void reportOnce(const std::string& key, const std::string& text) {
        // insert reports true only for a new key, so a problem met in every frame is logged once.
        if (reported.insert(key).second) logError(text);
    }

    // Finds a sprite by name and loads it on first use: a PNG in assets/icons comes first, then an
    // icon from IconCache. Null means that the caller draws in plain colour.
    const Sprite* sprite(const std::string& name) {
        if (name.empty()) return nullptr;
        // A name that was not found is stored with texture 0, so later frames neither look on disk
        // nor ask the icon cache again.
        if (auto it = sprites.find(name); it != sprites.end())
            return it->second.texture ? &it->second : nullptr;
        Sprite s;
        auto file = assetsDir / "icons" / (name + ".png");
        int w = 0, h = 0, n = 0;
        // A sprite name from a scene must not reach outside assets/icons.
        unsigned char* px = SceneBuilder::isPlainAssetName(name) && std::filesystem::exists(file)
                                ? stbi_load(file.string().c_str(), &w, &h, &n, 4)
                                : nullptr;
        // stbi_load was asked for four channels, so the pixels are RGBA whatever the file holds;
        // stb allocated them, and they are freed once uploaded.
        if (px) {
            s = {UiGlBackend::createRgbaTexture(px, w, h, true), w, h};
            stbi_image_free(px);
        } else if (auto icon = IconCache::shared().take(name)) {
            s = {UiGlBackend::createRgbaTexture(icon->rgba.data(), icon->size, icon->size, true),
                 icon->size, icon->size};
        } else {
            reportOnce("sprite:" + name, "ui: no sprite \"" + name + "\" (assets/icons/" + name +
                                             ".png or a painted icon); drawing its colour only");
        }
        // Elements of a std::map stay in place when others are added, so the returned pointer
        // holds until shutdown clears the map.
        auto& slot = sprites[name] = s;
        return slot.texture ? &slot : nullptr;
    }

    // The transform works with y up, so it comes before the flip into ImGui's y-down pixels: on a
    // screen 1080 high, y = 100 becomes 980.
    ImVec2 screen(const Affine2& m, Vec2 p) const {
        Vec2 s = m.isIdentity() ? p : m.apply(p);
        return {s.x, screenH - s.y};
    }

    // A rounded rect in plain colour, cut into fat triangles (a middle, four sides, four small
    // corner fans) with a one-pixel soft rim: a CPU rasterizer shades long thin triangles,
    // such as a fan across the whole shape, many times over.
    void roundedRectMesh(const UiRect& r, float radius, const Affine2& m, ImU32 col) {
        radius = std::clamp(radius, 0.0f, std::min(r.size.x, r.size.y) * 0.5f);
        const float aa = 0.5f;  // half the rim, in pixels
        // The solid part is pulled in by half a pixel and the rim ends half a pixel outside, so
        // the soft edge is centred on the true one. The size is held at zero for rects thinner
        // than the rim.
        UiRect in{r.min + Vec2(aa), glm::max(r.size - Vec2(2 * aa), Vec2(0))};
        float ri = std::max(0.0f, radius - aa);
        // A square corner gets seg 0, a single outline point per corner.
        int seg = radius < 0.5f ? 0 : std::clamp(int(radius / 2), 3, 10);
        // The rim's outer colour differs in alpha only, so the edge fades out without shifting
        // towards black.
        ImU32 clear = col & ~IM_COL32_A_MASK;
        // The outline: per corner, seg + 1 points, counter-clockwise with y up.
        Vec2 c[4] = {{in.max().x - ri, in.min.y + ri},
                     {in.max().x - ri, in.max().y - ri},
                     {in.min.x + ri, in.max().y - ri},
                     {in.min.x + ri, in.min.y + ri}};
        std::vector<Vec2> inner, normal;
        for (int k = 0; k < 4; ++k) {
            float a0 = -kPi / 2 + float(k) * kPi / 2;
            for (int i = 0; i <= seg; ++i) {
                // The single point of a square corner faces along the diagonal. Its normal is
                // lengthened by the square root of 2 below, so that the rim is one pixel wide
                // along both axes.
                float a = seg ? a0 + float(i) / float(seg) * kPi / 2 : a0 + kPi / 4;
                Vec2 d(std::cos(a), std::sin(a));
                inner.push_back(c[k] + d * ri);
                normal.push_back(seg ? d : d * 1.41421356f);
            }
        }
        // The reserved counts must match what is written below: five quads, the corner fans and a
        // quad per outline point for the rim. With seg 4, n is 20, which makes 44 vertices and 30
        // + 48 + 120 = 198 indices.
        int n = int(inner.size());
        int corner = seg + 1;
        // Vertices: the four corner centres, the inner outline, the outer outline.
        dl->PrimReserve(6 * 5 + 3 * 4 * seg + 6 * n, 4 + 2 * n);
        ImVec2 uv = ImGui::GetIO().Fonts->TexUvWhitePixel;
        // Read after PrimReserve, which may start a new vertex range and reset the current index.
        // The three vertex groups that follow are addressed relative to it.
        ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
        for (const Vec2& p : c)
            dl->PrimWriteVtx(screen(m, p), uv, col);
        for (int i = 0; i < n; ++i)
            dl->PrimWriteVtx(screen(m, inner[size_t(i)]), uv, col);
        for (int i = 0; i < n; ++i) {
            dl->PrimWriteVtx(screen(m, inner[size_t(i)] + normal[size_t(i)] * (2 * aa)), uv, clear);
        }
        auto tri = [&](int a, int b, int d) {
            dl->PrimWriteIdx(ImDrawIdx(base + a));
            dl->PrimWriteIdx(ImDrawIdx(base + b));
            dl->PrimWriteIdx(ImDrawIdx(base + d));
        };
        auto quad = [&](int a, int b, int d, int e) {
            tri(a, b, d);
            tri(a, d, e);
        };
        // Turns an outline position into a vertex number: the inner outline starts after the four
        // centres, and the position wraps, so with n = 20 both ip(0) and ip(20) are 4.
        auto ip = [&](int i) { return 4 + ((i % n) + n) % n; };
        quad(3, 0, 1, 2);                                // the middle, between the corner centres
        // Each side joins the last point of one corner to the first point of the next. With corner
        // = 5 the right side uses outline points 4 and 5 and the centres 0 and 1.
        quad(0, ip(corner - 1), ip(corner), 1);          // right side
        quad(1, ip(2 * corner - 1), ip(2 * corner), 2);  // top
        quad(2, ip(3 * corner - 1), ip(3 * corner), 3);  // left
        quad(3, ip(4 * corner - 1), ip(0), 0);           // bottom
        // Each fan turns about its own corner centre; square corners have seg 0 and add no
        // triangles.
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < seg; ++i)
                tri(k, ip(k * corner + i), ip(k * corner + i + 1));
        }
        // The rim: every inner edge is joined to the outer edge n vertices further on, and both
        // wrap at the end to close the ring.
        for (int i = 0; i < n; ++i)
            quad(ip(i), 4 + n + i, 4 + n + (i + 1) % n, ip(i + 1));
    }

    // Fills a convex outline, in plain colour or with a sprite stretched over uvRect. Clipped
    // pieces are given the whole image's rect as uvRect, so a partly filled image shows that part
    // of the sprite instead of squeezing it in.
    void fill(const Poly& pts, const Affine2& m, ImU32 col, const Sprite* tex,
              const UiRect& uvRect) {
        if (pts.size() < 3 || (col >> IM_COL32_A_SHIFT) == 0) return;
        if (!tex) {
            // Counter-clockwise with y up is clockwise on screen, as ImGui's fringe wants it.
            dl->PathClear();
            for (const Vec2& p : pts)
                dl->PathLineTo(screen(m, p));
            // ImGui adds its own soft fringe here unless the list's anti-aliased fill flag is off,
            // as drawImage sets it for images in several pieces.
            dl->PathFillConvex(col);
            return;
        }
        dl->PushTextureID(reinterpret_cast<ImTextureID>(intptr_t(tex->texture)));
        int n = int(pts.size());
        dl->PrimReserve((n - 2) * 3, n);
        ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
        for (const Vec2& p : pts) {
            // Position within uvRect from 0 to 1, with v flipped so that the top edge samples v =
            // 0. The lower bound on the size avoids dividing by zero for an empty rect.
            Vec2 uv = (p - uvRect.min) / glm::max(uvRect.size, Vec2(1e-4f));
            dl->PrimWriteVtx(screen(m, p), ImVec2(uv.x, 1 - uv.y), col);
        }
        // A fan from the first corner: n - 2 triangles, which cover the shape exactly only because
        // it is convex.
        for (int i = 1; i + 1 < n; ++i) {
            dl->PrimWriteIdx(base);
            dl->PrimWriteIdx(ImDrawIdx(base + i));
            dl->PrimWriteIdx(ImDrawIdx(base + i + 1));
        }
        dl->PopTextureID();
    }

    static bool filled(const Image& img) {
        // An amount below 1 counts whatever the image's type, so a simple image with fillAmount
        // 0.5 is clipped too.
        return img.type == ImageType::Filled || img.fillAmount < 1;
    }

    // A blurred rounded rect as geometry: rings around the rect whose colour fades from full at
    // the rect's edge to nothing `blur` further out, in three steps that follow a smooth falloff.
    // Plain colour (no texture fetch); under an opaque panel the middle is left out.
    void softShadow(const UiRect& r, float radius, float blur, const Affine2& m, ImU32 col,
                    bool hideMiddle) {
        if (blur <= 0) return;
        radius = std::clamp(radius, 0.0f, std::min(r.size.x, r.size.y) * 0.5f);
        // The segments grow with the outer radius, since that ring shows the corners most: radius
        // 6 and blur 12 give 6.
        int seg = std::clamp(int((radius + blur) / 3), 3, 10);
        // Ring k sits at distance d[k] outside the rect with alpha a[k] of the full shadow.
        const float d[4] = {-std::min(blur * 0.5f, radius), 0.35f, 0.7f, 1.0f};
        const float a[4] = {1.0f, 0.55f, 0.18f, 0.0f};
        Vec2 c[4] = {{r.max().x - radius, r.min.y + radius},
                     {r.max().x - radius, r.max().y - radius},
                     {r.min.x + radius, r.max().y - radius},
                     {r.min.x + radius, r.min.y + radius}};
        // Points in each ring. All rings have the same number at the same angles, so point i of
        // one joins point i of the next.
        int per = 4 * (seg + 1);
        float alpha = float((col >> IM_COL32_A_SHIFT) & 0xFF);
        ImVec2 uv = ImGui::GetIO().Fonts->TexUvWhitePixel;
        int rings = 4;
        dl->PrimReserve((rings - 1) * per * 6 + (hideMiddle ? 0 : (per - 2) * 3), rings * per);
        ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
        for (int k = 0; k < rings; ++k) {
            // d[0] is already in pixels and points inwards, while the others are fractions of the
            // blur. Radius 8 and blur 20 give offsets -8, 7, 14 and 20, and so corner radii 0, 15,
            // 22 and 28.
            float off = k == 0 ? d[0] : d[k] * blur;
            float rad = std::max(0.0f, radius + off);
            // Only the alpha changes from ring to ring: a shadow of alpha 200 steps through 200,
            // 110, 36 and 0.
            ImU32 ck = (col & ~IM_COL32_A_MASK) | (ImU32(alpha * a[k] + 0.5f) << IM_COL32_A_SHIFT);
            for (int q = 0; q < 4; ++q) {
                float a0 = -kPi / 2 + float(q) * kPi / 2;
                for (int i = 0; i <= seg; ++i) {
                    float t = a0 + float(i) / float(seg) * kPi / 2;
                    Vec2 dir(std::cos(t), std::sin(t));
                    // Square corners still round their shadow, from the corner point itself.
                    dl->PrimWriteVtx(screen(m, c[q] + dir * rad), uv, ck);
                }
            }
        }
        // Joins each ring to the next with two triangles per segment; j wraps so that the last
        // point meets the first.
        for (int k = 0; k + 1 < rings; ++k) {
            for (int i = 0; i < per; ++i) {
                int j = (i + 1) % per;
                ImDrawIdx p0 = ImDrawIdx(base + k * per + i), p1 = ImDrawIdx(base + k * per + j);
                ImDrawIdx q0 = ImDrawIdx(base + (k + 1) * per + i),
                          q1 = ImDrawIdx(base + (k + 1) * per + j);
                for (ImDrawIdx v : {p0, q0, q1, p0, q1, p1})
                    dl->PrimWriteIdx(v);
            }
        }
        if (!hideMiddle) {
            // The inner ring's outline is convex: a fan over it covers the middle.
            for (int i = 1; i + 1 < per; ++i) {
                for (int v : {0, i, i + 1})
                    dl->PrimWriteIdx(ImDrawIdx(base + v));
            }
        }
    }

    // Strokes the whole closed outline. The line is centred on it, so half of the width falls
    // outside the shape.
    void outline(const Poly& pts, const Affine2& m, ImU32 col, float width) {
        std::vector<ImVec2> s;
        for (auto it = pts.rbegin(); it != pts.rend(); ++it)
            s.push_back(screen(m, *it));
        dl->AddPolyline(s.data(), int(s.size()), col, ImDrawFlags_Closed, width);
    }

    // Draws an image from back to front: shadow, fill, outline. The tint multiplies the image's
    // own colour, and the sprite name is passed in because a button state may replace the image's
    // own.
    void drawImage(const UiNode& n, const Image& img, const Color& tint,
                   const std::string& spriteName) {
        float alpha = n.alpha;
        Color color = mul(img.color, tint);
        const Sprite* tex = sprite(spriteName);
        UiRect r = n.rect;
        if (tex && img.preserveAspect && tex->width > 0 && tex->height > 0) {
            float aspect = float(tex->width) / float(tex->height);
            // The largest rect of the sprite's proportions that fits, centred in the node. A
            // square sprite in a 200 by 100 rect is drawn 100 by 100.
            Vec2 size = r.size.x / r.size.y > aspect ? Vec2(r.size.y * aspect, r.size.y)
                                                     : Vec2(r.size.x, r.size.x / aspect);
            r = {r.center() - size * 0.5f, size};
        }
        float radius = img.cornerRadius * n.scale;
        Poly shape = roundedRect(r, radius);
        ImU32 panelColor = toU32(color, alpha);
        if (img.shadowSize > 0 && img.shadowColor.a > 0) {
            UiRect sr{r.min + img.shadowOffset * n.scale, r.size};
            bool plain = !tex && !filled(img);
            // The same limit that the shapes apply to their corners, needed here because the test
            // below compares the shadow's offset with the radius really drawn.
            float rr = std::min(radius, std::min(r.size.x, r.size.y) * 0.5f);
            float blur = img.shadowSize * n.scale;
            // The offset keeps the shadow's full middle under the panel: an about opaque panel
            // hides it, and a see-through one is drawn as itself over the shadow in one layer,
            // so the middle is not drawn twice (the panel's edge band, where the shadow
            // fades, comes out a shade darker than two layers would make it).
            bool middleUnder = plain && glm::length(img.shadowOffset * n.scale) <=
                                            std::min(blur * 0.5f, rr) + 1e-3f;
            float panelAlpha = color.a * alpha;  // the shadow fades with its panel
            // Above 0.85 the panel is left as it is and simply covers the gap in the shadow.
            // Below, it takes over the shadow's share: a panel alpha of 0.5 with a shadow alpha of
            // 0.4 weakens the shadow to 0.2 and gives a single layer of 1 - 0.5 * 0.8 = 0.6.
            if (middleUnder && panelAlpha <= 0.85f) {
                panelColor =
                    overShadow(color, panelAlpha, img.shadowColor, img.shadowColor.a * panelAlpha);
            }
            // The middle is left out only when middleUnder holds. Sprites and partly filled images
            // may not cover it, so their shadow is drawn in full.
            softShadow(sr, rr, blur, n.toScreen, toU32(img.shadowColor, panelAlpha), middleUnder);
        }
        std::vector<Poly> pieces =
            filled(img) ? filledPieces(shape, r, img) : std::vector<Poly>{shape};
        bool pieceSeams = pieces.size() > 1;
        ImDrawListFlags flags = dl->Flags;
        if (pieceSeams) dl->Flags &= ~ImDrawListFlags_AntiAliasedFill;  // no fringe between pieces
        // Only a whole image in plain colour uses the mesh, and only this path uses panelColor,
        // since middleUnder can hold for no other kind. An image with fill 0 has no pieces and
        // skips the loop below.
        if (!tex && !filled(img)) {
            roundedRectMesh(r, radius, n.toScreen, panelColor);
        } else {
            for (const Poly& p : pieces)
                fill(p, n.toScreen, toU32(color, alpha), tex, r);
        }
        // The flags belong to the shared list, so they are put back before the outline and the
        // later nodes are drawn.
        dl->Flags = flags;
        if (img.outlineWidth > 0 && img.outlineColor.a > 0) {
            // Follows the full shape, even where the fill covers just a part of it.
            outline(shape, n.toScreen, toU32(img.outlineColor, alpha), img.outlineWidth * n.scale);
        }
    }

    // Draws one pass of laid-out text, moved by offset (pixels, y up). With override the pass is
    // in that one colour; without it each glyph keeps the colour of its own style.
    void glyphs(const TextLayout& layout, const UiNode& n, const UiRect& box, Vec2 offset,
                float alpha, const Color* override) {
        GlyphAtlas& atlas = GlyphAtlas::shared();
        bool affine = !n.toScreen.isIdentity();
        dl->PushTextureID(reinterpret_cast<ImTextureID>(intptr_t(atlasTexture)));
        for (const LaidGlyph& g : layout.glyphs) {
            if (g.cp == ' ' || g.cp == '\t') continue;
            ImFont* font = atlas.font(g.style.size, g.style.bold);
            if (!font) break;
            // ImWchar may be 16 bits wide, so code points above 0xFFFF are looked up as U+FFFD,
            // the replacement character.
            const ImFontGlyph* glyph = font->FindGlyph(ImWchar(g.cp <= 0xFFFF ? g.cp : 0xFFFD));
            if (!glyph || !glyph->Visible) continue;
            // The atlas font may be built at another size than the text wants: a size of 24 from a
            // font of 32 scales the glyph by 0.75.
            float k = g.style.size / font->FontSize;
            // Whole-pixel positions keep glyph edges sharp and the spacing steady. offset.y is
            // subtracted because the baseline counts downwards while the offset counts upwards.
            float x = std::round(g.x + offset.x), base = std::round(g.baseline - offset.y);
            float x0 = x + glyph->X0 * k, x1 = x + glyph->X1 * k;
            // ImGui measures a glyph's Y0 and Y1 from the top of the line; taking off the ascent
            // makes them relative to the baseline.
            float y0 = base + (glyph->Y0 - std::round(font->Ascent)) * k;
            float y1 = base + (glyph->Y1 - std::round(font->Ascent)) * k;
            // Layout runs down from the box's top; the frame runs up.
            Vec2 a(box.min.x + x0, box.max().y - y0), c(box.min.x + x1, box.max().y - y1);
            ImU32 col = toU32(override ? *override : g.style.color, alpha);
            // Reserved per glyph, after the skips above, so that blanks and missing glyphs leave
            // no unwritten vertices behind.
            dl->PrimReserve(6, 4);
            if (!affine) {
                dl->PrimRectUV(ImVec2(a.x, screenH - a.y), ImVec2(c.x, screenH - c.y),
                               ImVec2(glyph->U0, glyph->V0), ImVec2(glyph->U1, glyph->V1), col);
            } else {
                // Under a rotation or a scale each corner is transformed by itself, because the
                // result need not be an upright rectangle.
                dl->PrimQuadUV(screen(n.toScreen, a), screen(n.toScreen, {c.x, a.y}),
                               screen(n.toScreen, c), screen(n.toScreen, {a.x, c.y}),
                               ImVec2(glyph->U0, glyph->V0), ImVec2(glyph->U1, glyph->V0),
                               ImVec2(glyph->U1, glyph->V1), ImVec2(glyph->U0, glyph->V1), col);
            }
        }
        dl->PopTextureID();
    }

    void drawText(const UiNode& n, const Text& t) {
        if (t.text.empty()) return;
        TextStyle base{t.color, t.fontSize * n.scale, t.bold || t.font == "bold"};
        TextBox box{n.rect.size.x, n.rect.size.y, t.wordWrap, t.alignment,
                    t.lineSpacing > 0 ? t.lineSpacing : 1};
        // Laid out once; the shadow, outline and fill passes reuse it, so their glyphs line up.
        TextLayout layout =
            layoutText(parseRichText(t.text, base, t.richText), box, gameFontMetrics());
        float alpha = n.alpha;
        // The shadow and the outline go under the text, so they are drawn first, each in its own
        // single colour whatever the rich text sets.
        if (t.shadowColor.a > 0) {
            glyphs(layout, n, n.rect, t.shadowOffset * n.scale, alpha, &t.shadowColor);
        }
        if (t.outlineColor.a > 0 && t.outlineWidth > 0) {
            float w = t.outlineWidth * n.scale;
            // The outline is eight copies of the text, 45 degrees apart on a circle of the
            // outline's width. An outlined text with a shadow thus takes ten passes in all.
            for (int i = 0; i < 8; ++i) {
                float a = float(i) * kPi / 4;
                glyphs(layout, n, n.rect, Vec2(std::cos(a), std::sin(a)) * w, alpha,
                       &t.outlineColor);
            }
        }
        glyphs(layout, n, n.rect, {0, 0}, alpha, nullptr);
    }

    // Draws an input field's text, selection and caret. While the field has the focus, the text
    // comes from the editor, which holds what is being typed; otherwise it comes from the field.
    void drawField(const UiSystem& ui, const UiFrame& f, int index, const InputField& field) {
        bool focused = ui.focusedField() == &field;
        const std::string& text = focused ? ui.editor().text() : field.text;
        FieldView v = makeFieldView(f, index, field, text);
        // The view names the node whose transform, scale and alpha the text uses, and that need
        // not be the field's own node.
        const UiNode& n = f.nodes[size_t(v.node)];
        float scroll = focused ? ui.fieldScroll() : 0;
        // The clip reaches two pixels past each side, which leaves room for the caret at either
        // end of the text. ImGui clips to upright rectangles, so the two transformed corners are
        // sorted into a minimum and a maximum below.
        ImVec2 c0 = screen(n.toScreen, {v.rect.min.x - 2, v.rect.max().y});
        ImVec2 c1 = screen(n.toScreen, {v.rect.max().x + 2, v.rect.min.y});
        dl->PushClipRect(ImVec2(std::min(c0.x, c1.x), std::min(c0.y, c1.y)),
                         ImVec2(std::max(c0.x, c1.x), std::max(c0.y, c1.y)), true);
        // The selection goes under the glyphs. shownByte converts the editor's byte positions into
        // positions in the text as shown, which is what the layout was made from.
        if (focused && ui.editor().hasSelection()) {
            auto [b, e] = ui.editor().selection();
            CaretPlace p0 =
                caretPlace(v.layout, shownByte(field, text, b), v.box, gameFontMetrics(), v.style);
            CaretPlace p1 =
                caretPlace(v.layout, shownByte(field, text, e), v.box, gameFontMetrics(), v.style);
            // Caret places count down from the top of the box, so the lower edge is the box's top
            // less both top and height. The height comes from the start of the selection alone.
            UiRect sel{{v.rect.min.x + p0.x - scroll, v.rect.max().y - p0.top - p0.height},
                       {p1.x - p0.x, p0.height}};
            fill(roundedRect(sel, 0), n.toScreen, toU32(field.selectionColor, n.alpha), nullptr,
                 sel);
        }
        glyphs(v.layout, n, v.rect, {-scroll, 0}, n.alpha, nullptr);
        // Visible for the first 0.53 s of each 1.06 s, counted from caretBlinkStart, so that
        // restarting the blink shows the caret at once.
        if (focused && std::fmod(now - ui.caretBlinkStart(), 1.06) < 0.53) {
            CaretPlace p = caretPlace(v.layout, shownByte(field, text, ui.editor().caret()), v.box,
                                      gameFontMetrics(), v.style);
            float w = std::max(1.5f, 2 * n.scale);
            // Centred on the insertion point and four fifths of the line high, with a tenth left
            // free below and above.
            UiRect caret{{v.rect.min.x + p.x - scroll - w / 2,
                          v.rect.max().y - p.top - p.height + p.height * 0.1f},
                         {w, p.height * 0.8f}};
            fill(roundedRect(caret, 0), n.toScreen, toU32(field.caretColor, n.alpha), nullptr,
                 caret);
        }
        dl->PopClipRect();
    }

    // Draws a slider that has no graphics of its own: track, filled part, knob shadow, knob and
    // ring. Indexing the vectors by ax lets the same code serve both directions, with 1 - ax as
    // the direction across the track.
    void drawDefaultSlider(const UiNode& n, const Slider& s) {
        bool vertical = s.direction == SliderDirection::BottomToTop ||
                        s.direction == SliderDirection::TopToBottom;
        bool reverse = s.direction == SliderDirection::RightToLeft ||
                       s.direction == SliderDirection::TopToBottom;
        int ax = vertical ? 1 : 0;
        UiRect r = n.rect;
        float thick = std::max(4.0f, r.size[1 - ax] * 0.3f);
        UiRect track = r;
        track.min[1 - ax] = r.center()[1 - ax] - thick / 2;
        track.size[1 - ax] = thick;
        float t = std::clamp(s.normalizedValue(), 0.0f, 1.0f);
        float alpha = n.alpha * (s.interactable && n.interactable ? 1.0f : 0.5f);
        fill(roundedRect(track, thick / 2), n.toScreen, toU32(s.trackColor, alpha), nullptr, track);
        UiRect filled = track;
        filled.size[ax] = track.size[ax] * t;
        // A reversed slider fills from the far end. On a track 200 long from x = 100 with t =
        // 0.25, the fill is 50 long and starts at 250, where the knob also sits; unreversed it
        // ends at 150.
        if (reverse) filled.min[ax] = track.max()[ax] - filled.size[ax];
        fill(roundedRect(filled, thick / 2), n.toScreen, toU32(s.fillColor, alpha), nullptr,
             filled);
        // At least 2.2 times the track's thickness, so the knob stands out from it: a rect 40
        // across gives a track of 12 and a knob of 32.
        float knob = std::max(thick * 2.2f, r.size[1 - ax] * 0.8f);
        Vec2 at = r.center();
        at[ax] = track.min[ax] + track.size[ax] * (reverse ? 1 - t : t);
        UiRect shadow{at - Vec2(knob / 2) + Vec2(0, -2 * n.scale), Vec2(knob)};
        fill(roundedRect(shadow, knob / 2), n.toScreen, toU32({0, 0, 0, 0.25f}, alpha), nullptr,
             shadow);
        UiRect k{at - Vec2(knob / 2), Vec2(knob)};
        fill(roundedRect(k, knob / 2), n.toScreen, toU32({1, 1, 1, 1}, alpha), nullptr, k);
        outline(roundedRect(k, knob / 2), n.toScreen, toU32(s.fillColor, alpha),
                std::max(1.0f, 2 * n.scale));
    }

    // Returns the button's colour for this frame and moves it towards its state's colour. Disabled
    // outranks pressed, and pressed outranks highlighted.
    Color buttonTint(const Button& b, bool inert, bool hovered, bool pressed) {
        Color target = inert     ? b.colors.disabled
                       : pressed ? b.colors.pressed
                       : hovered ? b.colors.highlighted
                                 : b.colors.normal;
        // A button seen for the first time starts at its target colour, so a newly opened panel
        // does not fade in from another state.
        auto [it, fresh] = tints.try_emplace(&b, Tint{target, now});
        Tint& t = it->second;
        if (!fresh) {
            float dt = float(now - t.seen);
            // Each frame covers this share of the distance still left, so the change slows towards
            // the end. With a fade of 0.1 s and frames of 0.02 s, k is 0.2, and two frames cover
            // 36 percent. A duration of zero or less jumps straight to the target.
            float k = b.fadeDuration <= 0 ? 1.0f : std::clamp(dt / b.fadeDuration, 0.0f, 1.0f);
            t.current = lerp(t.current, target, k);
        }
        t.seen = now;
        return t.current;
    }

    // Shrinks or grows a held button together with everything inside it. It changes the transforms
    // of drawWorld's own frame only, so the pointer is still tested against the unscaled button.
    void pressScale(const UiSystem& ui, UiFrame& f) {
        for (size_t i = 0; i < f.nodes.size(); ++i) {
            auto* b = f.nodes[i].object->getComponent<Button>();
            if (!b || b->pressedScale == 1 || !ui.pressed(f.nodes[i].object) || !b->interactable)
                continue;
            Vec2 c = f.nodes[i].toScreen.apply(f.nodes[i].rect.center());
            Affine2 s = Affine2::about(c, Vec2(b->pressedScale), 0);
            // Relies on the nodes being stored parent first with each subtree in one run: the scan
            // climbs from each later node to look for i and stops at the first one outside.
            for (size_t j = i; j < f.nodes.size(); ++j) {
                bool inside = j == i;
                for (int p = f.nodes[j].parent; p >= 0 && !inside; p = f.nodes[size_t(p)].parent)
                    inside = size_t(p) == i;
                if (j > i && !inside) break;
                // The scaling is about a point on the screen, so it is applied after the node's
                // own transform; composed the other way round, the centre would move.
                f.nodes[j].toScreen = s.compose(f.nodes[j].toScreen);
            }
        }
    }

    // The keyboard or gamepad focus: a bright ring just outside the element, four thick bars
    // (no thin diagonal triangles for the software rasterizer).
    void drawNavigationRing(const UiFrame& f, const Object* focus) {
        int n = f.find(focus);
        if (n < 0) return;
        const UiNode& node = f.nodes[size_t(n)];
        float w = 3.0f / std::max(node.scale, 0.01f), gap = 2.0f / std::max(node.scale, 0.01f);
        UiRect r = node.rect;
        Vec2 lo = r.min - Vec2(gap + w), hi = r.max() + Vec2(gap + w);
        const ImU32 col = IM_COL32(255, 210, 63, 255);
        // The upper and lower bars take the full width and the side bars fit between them, so the
        // corners are not covered twice.
        auto bar = [&](Vec2 a, Vec2 b) {
            ImVec2 p[4] = {screen(node.toScreen, a), screen(node.toScreen, {b.x, a.y}),
                           screen(node.toScreen, b), screen(node.toScreen, {a.x, b.y})};
            dl->AddQuadFilled(p[0], p[1], p[2], p[3], col);
        };
        bar(lo, {hi.x, lo.y + w});
        bar({lo.x, hi.y - w}, hi);
        bar({lo.x, lo.y + w}, {lo.x + w, hi.y - w});
        bar({hi.x - w, lo.y + w}, {hi.x, hi.y - w});
    }

    // Draws the nodes in two passes. The first collects which images buttons tint and which texts
    // belong to input fields, because a target may come before its button in the node order; the
    // second draws.
    void drawWorld(const World& world, int width, int height) {
        UiFrame f = buildUiFrame(world, Vec2(width, height));
        const UiSystem& ui = UiSystem::of(world);
        pressScale(ui, f);
        std::set<const Object*> fieldTexts;
        std::map<const Object*, const Button*> targets;
        for (const UiNode& n : f.nodes) {
            if (auto* field = n.object->getComponent<InputField>();
                field && field->isActiveAndEnabled()) {
                // drawField draws this text, with scroll and caret, so the drawing pass must leave
                // it out or it would appear twice.
                if (Object* t = field->textComponent.get()) fieldTexts.insert(t);
            }
            if (auto* b = n.object->getComponent<Button>(); b && b->isActiveAndEnabled()) {
                Object* target = b->targetGraphic.get();
                // Without a target graphic the button tints the image on its own object. When two
                // buttons share a target, the later one in the node order decides.
                targets[target ? target : n.object] = b;
            }
        }
        for (size_t i = 0; i < f.nodes.size(); ++i) {
            const UiNode& n = f.nodes[i];
            // Nodes at the top of the hierarchy only hold others; nothing is drawn for them.
            if (n.parent < 0) continue;
            Object* o = n.object;
            if (auto* img = o->getComponent<Image>(); img && img->isActiveAndEnabled()) {
                Color tint{1, 1, 1, 1};
                std::string spriteName = img->sprite;
                if (auto t = targets.find(o); t != targets.end()) {
                    const Button& b = *t->second;
                    Object* bo = b.gameObject();
                    int bn = f.find(bo);
                    // The node can be non-interactable while the button itself is enabled, so both
                    // are asked. bn is -1 when the button has no node in this frame, and then the
                    // button's own flag decides.
                    bool inert = !b.interactable || (bn >= 0 && !f.nodes[size_t(bn)].interactable);
                    // The pressed look needs the pointer still over the button, so dragging off
                    // while holding shows the normal look again.
                    bool pressed = !inert && ui.pressed(bo) && ui.hovered(bo);
                    bool hovered = !inert && ui.hovered(bo);
                    tint = buttonTint(b, inert, hovered, pressed);
                    const std::string& swap = inert     ? b.disabledSprite
                                              : pressed ? b.pressedSprite
                                              : hovered ? b.highlightedSprite
                                                        : "";
                    // States without a sprite of their own keep the image's sprite and show
                    // through the tint alone.
                    if (!swap.empty()) spriteName = swap;
                }
                drawImage(n, *img, tint, spriteName);
            }
            // A slider with a fill or handle object is drawn through those objects' own images, so
            // the built-in look is for sliders with neither.
            if (auto* s = o->getComponent<Slider>();
                s && s->isActiveAndEnabled() && !s->fillRect && !s->handleRect) {
                drawDefaultSlider(n, *s);
            }
            if (auto* field = o->getComponent<InputField>(); field && field->isActiveAndEnabled()) {
                drawField(ui, f, int(i), *field);
            }
            if (auto* t = o->getComponent<Text>();
                t && t->isActiveAndEnabled() && !fieldTexts.count(o)) {
                drawText(n, *t);
            }
        }
        // Drawn after all nodes, so that no panel covers the ring.
        drawNavigationRing(f, ui.navigationFocus());
        // Forget the tints of buttons not drawn for a while (their memory may be reused).
        std::erase_if(tints, [this](const auto& kv) { return now - kv.second.seen > 1.0; });
    }

    void render(const World& world, int width, int height, double time) {
        // Without a successful init there is no context and nothing to draw with.
        if (!context) return;
        ImGui::SetCurrentContext(context);
        now = time;
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(float(width), float(height));
        // ImGui needs a time step above zero, so a repeated time still counts as 0.0001 s; a long
        // pause counts as at most 0.25 s.
        io.DeltaTime = float(std::clamp(time - last, 1e-4, 0.25));
        last = time;
        screenH = float(height);
        ImGui::NewFrame();
        // The background list lies behind ImGui's windows, so windows opened by the overlay appear
        // over the interface.
        dl = ImGui::GetBackgroundDrawList();
        // Plain shapes take their colour from this solid texture. Sprites and glyphs push their
        // own and must pop it again, or the shapes after them would sample the wrong one.
        dl->PushTextureID(reinterpret_cast<ImTextureID>(intptr_t(gl.solidTexture())));
        drawWorld(world, width, height);
        dl->PopTextureID();
        // Has to run between NewFrame and Render, the only time when ImGui accepts drawing calls.
        if (overlay) overlay();
        ImGui::Render();
        ImDrawData* data = ImGui::GetDrawData();
        vertices = data ? data->TotalVtxCount : 0;
        // Adds up the area of all triangles as a measure of the fill work. Overlapping ones count
        // each time and clipping is ignored, so the sum can exceed the screen's size.
        covered = 0;
        for (int l = 0; data && l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            for (int i = 0; i + 2 < list->IdxBuffer.Size; i += 3) {
                ImVec2 a = list->VtxBuffer[list->IdxBuffer[i]].pos,
                       b = list->VtxBuffer[list->IdxBuffer[i + 1]].pos,
                       c = list->VtxBuffer[list->IdxBuffer[i + 2]].pos;
                // Half the cross product of two edges: corners (0, 0), (10, 0) and (0, 10) add 50.
                // The absolute value makes the winding irrelevant.
                covered += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
            }
        }
        if (data) gl.render(*data, width, height);
        // The list belongs to the ImGui frame just finished and must not be drawn into after it.
        dl = nullptr;
    }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
UiRenderer::~UiRenderer() = default;
Status UiRenderer::init(const std::filesystem::path& assetsDir) {
    return impl_->init(assetsDir);
}
// now is in seconds and should come from the same clock as the caret's blink start; it also drives
// the tint fades and ImGui's time step.
void UiRenderer::render(const World& world, int width, int height, double now) {
    impl_->render(world, width, height, now);
}
// Replaces the previous overlay; an empty function turns it off, since render tests it before the
// call.
void UiRenderer::setOverlay(std::function<void()> overlay) {
    impl_->overlay = std::move(overlay);
}
void UiRenderer::shutdown() {
    impl_->shutdown();
}
int UiRenderer::lastVertexCount() const {
    return impl_->vertices;
}
double UiRenderer::lastCoveredPixels() const {
    return impl_->covered;
}

}  // namespace bw
