/*
 * Loads TrueType files and answers metric queries through stb_truetype, scaling font units to the
 * pixel size asked for. FontLibrary walks its candidate paths once, keeps a regular and a bold
 * face, and hands out plain pointers that it continues to own. load() has to succeed before face()
 * returns anything but null.
 */
#include "platform/ui/FontFace.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bw {

struct FontFace::Info {
    stbtt_fontinfo font;
};

// Defined here because destroying the unique_ptr needs the complete Info type, which the header
// only declares.
FontFace::~FontFace() = default;

Result<std::shared_ptr<FontFace>> FontFace::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{file.string() + ": cannot open the font file"};
    std::shared_ptr<FontFace> face(new FontFace());
    // stbtt_fontinfo points into these bytes instead of copying them, so bytes_ must stay
    // unchanged for the life of the face.
    face->bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    face->file_ = file;
    face->info_ = std::make_unique<Info>();
    const unsigned char* data = face->bytes_.data();
    int offset = face->bytes_.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&face->info_->font, data, offset))
        return Error{file.string() + ": not a TrueType font"};
    stbtt_GetFontVMetrics(&face->info_->font, &face->ascent_, &face->descent_, &face->lineGap_);
    // Descent is negative, so subtracting it adds: ascent 1900 and descent -500 give 2400, and
    // size 24 then scales by 0.01. The floor of 1 keeps scale() from dividing by zero.
    face->unitsPerHeight_ = float(std::max(1, face->ascent_ - face->descent_));
    return face;
}

float FontFace::advance(char32_t cp, float size) const {
    // The cache holds unscaled font units, so one entry per code point serves every size. This
    // const method writes to it without a lock.
    auto it = advances_.find(cp);
    if (it == advances_.end()) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info_->font, int(cp), &adv, &lsb);
        it = advances_.emplace(cp, adv).first;
    }
    return float(it->second) * scale(size);
}

float FontFace::kerning(char32_t left, char32_t right, float size) const {
    return float(stbtt_GetCodepointKernAdvance(&info_->font, int(left), int(right))) * scale(size);
}

float FontFace::ascent(float size) const {
    return float(ascent_) * scale(size);
}
float FontFace::descent(float size) const {
    return float(descent_) * scale(size);
}
float FontFace::lineHeight(float size) const {
    return float(ascent_ - descent_ + lineGap_) * scale(size);
}
bool FontFace::hasGlyph(char32_t cp) const {
    // Index 0 is the font's missing-glyph entry.
    return stbtt_FindGlyphIndex(&info_->font, int(cp)) != 0;
}

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    return library;
}

void FontLibrary::setAssetsDir(std::filesystem::path dir) {
    assetsDir_ = std::move(dir);
}

std::vector<std::filesystem::path> FontLibrary::candidates(const std::filesystem::path& assetsDir,
                                                           bool bold) {
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::vector<std::filesystem::path> out;
    if (!assetsDir.empty()) out.push_back(assetsDir / "fonts" / name);
    out.push_back(std::filesystem::path("/usr/share/fonts/truetype/dejavu") / name);
    return out;
}

bool FontLibrary::load() {
    if (tried_) return regular_ != nullptr;
    // Set before the attempt, so a failure is logged once and later calls just return false. A
    // directory set after this point no longer changes the faces.
    tried_ = true;
    if (assetsDir_.empty() && World::current()) assetsDir_ = World::current()->assetsDir();
    // The first candidate that reads; failing all, why the last one found did not.
    auto loadOne = [&](bool bold) -> Result<std::shared_ptr<FontFace>> {
        Result<std::shared_ptr<FontFace>> last =
            Error{std::string("no ") + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf") +
                  " in assets/fonts or /usr/share/fonts/truetype/dejavu (install "
                  "fonts-dejavu-core)"};
        for (const auto& path : candidates(assetsDir_, bold)) {
            // A missing file leaves the message in last alone, while one that exists but fails to
            // load replaces it and the search goes on.
            if (!std::filesystem::exists(path)) continue;
            last = FontFace::load(path);
            if (last) return last;
        }
        return last;
    };
    auto regular = loadOne(false);
    if (!regular) {
        logError("fonts: " + regular.error() + "; text is measured by estimate and not drawn");
        return false;
    }
    regular_ = *regular;
    auto bold = loadOne(true);
    if (bold) {
        bold_ = *bold;
    } else {
        logWarning("fonts: " + bold.error() + "; bold text uses the regular face");
        // Sharing the regular face means face(true) is not null after a successful load.
        bold_ = regular_;
    }
    return true;
}

const FontFace* FontLibrary::face(bool bold) const {
    return bold ? bold_.get() : regular_.get();
}

}  // namespace bw
