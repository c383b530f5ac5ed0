#include "platform/ui/GlyphAtlas.h"

#include <imgui.h>

#include "platform/ui/FontFace.h"

namespace bw {

namespace {

#define BUSWAY_GAME_SYMBOLS                                                           \
    0x2013, 0x2014,                                     /* en and em dash */          \
        0x2018, 0x201E,                                 /* quotes */                  \
        0x2022, 0x2022,                                 /* bullet */                  \
        0x2026, 0x2026,                                 /* ellipsis */                \
        0x20AC, 0x20AC,                                 /* euro */                    \
        0x2190, 0x2193,                                 /* arrows */                  \
        0x2212, 0x2212,                                 /* minus */                   \
        0x25B2, 0x25B2, 0x25B6, 0x25B6, 0x25BC, 0x25BC, /* triangles */               \
        0x25C0, 0x25C0, 0x25CF, 0x25CF,                 /* triangle, black circle */  \
        0x2605, 0x2606,                                 /* stars */                   \
        0x266A, 0x266B,                                 /* notes */                   \
        0x26A0, 0x26A0,                                 /* warning sign */            \
        0x2713, 0x2716,                                 /* check marks and crosses */ \
        0x2764, 0x2764                                  /* heart */

// Text sizes: Latin with Extended-A (the game's languages), punctuation, currency, symbols.
const ImWchar kTextRanges[] = {0x0020, 0x017F, BUSWAY_GAME_SYMBOLS, 0};
// Title sizes take most room a glyph: Latin-1 and the symbols only.
const ImWchar kTitleRanges[] = {0x0020, 0x00FF, BUSWAY_GAME_SYMBOLS, 0};
constexpr float kFirstTitleSize = 50;

#undef BUSWAY_GAME_SYMBOLS

}  // namespace

GlyphAtlas& GlyphAtlas::shared() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::~GlyphAtlas() {
    if (worker_.joinable()) worker_.join();
}

const std::vector<float>& GlyphAtlas::bakedSizes() {
    static const std::vector<float> sizes = {15, 21, 30, 42, 60, 84};
    return sizes;
}

void GlyphAtlas::startBuilding(const std::filesystem::path& assetsDir) {
    if (started_) return;
    started_ = true;
    worker_ = std::thread([this, assetsDir] { build(assetsDir); });
}

void GlyphAtlas::build(std::filesystem::path assetsDir) {
    FontLibrary& lib = FontLibrary::shared();
    if (!assetsDir.empty()) lib.setAssetsDir(assetsDir);
    if (!lib.load()) {
        error_ = "no font could be loaded (see the fonts line above)";
        return;
    }
    atlas_ = std::make_unique<ImFontAtlas>();
    atlas_->Flags |= ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoPowerOfTwoHeight;
    for (bool bold : {false, true}) {
        const FontFace* face = lib.face(bold);
        for (float size : bakedSizes()) {
            ImFontConfig cfg;
            cfg.FontDataOwnedByAtlas = false;     // the FontLibrary keeps the bytes
            cfg.OversampleH = size < 20 ? 2 : 1;  // sub-pixel positions matter most when small
            cfg.OversampleV = 1;
            cfg.PixelSnapH = false;
            auto* bytes = const_cast<unsigned char*>(face->bytes().data());
            ImFont* f =
                atlas_->AddFontFromMemoryTTF(bytes, int(face->bytes().size()), size, &cfg,
                                             size < kFirstTitleSize ? kTextRanges : kTitleRanges);
            // The atlas copies bytes it does not own, once per size (12 copies of the font
            // file, 9 MB kept for as long as the atlas lives). It keeps its input to build
            // again for a later window, so it is pointed back at the library's one copy.
            ImFontConfig& added = atlas_->ConfigData.back();
            if (added.FontData != bytes && added.FontDataOwnedByAtlas) {
                IM_FREE(added.FontData);
                added.FontData = bytes;
                added.FontDataOwnedByAtlas = false;
            }
            (bold ? bold_ : regular_).push_back(f);
        }
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas_->GetTexDataAsAlpha8(&pixels, &w, &h);
    ok_ = pixels != nullptr;
    if (!ok_) error_ = "the glyph atlas could not be built";
}

Status GlyphAtlas::wait() {
    if (worker_.joinable()) worker_.join();
    if (!started_) {
        started_ = true;
        build({});
    }
    if (!ok_) return Error{error_};
    return {};
}

ImFont* GlyphAtlas::font(float pixelSize, bool bold) const {
    const auto& list = bold ? bold_ : regular_;
    if (list.empty()) return nullptr;
    const auto& sizes = bakedSizes();
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i] >= pixelSize * 0.98f) return list[i];
    }
    return list.back();
}

void GlyphAtlas::release() {
    if (atlas_) atlas_->ClearTexData();
}

}  // namespace bw
