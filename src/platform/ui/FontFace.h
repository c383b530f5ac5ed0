#pragma once
// Font metrics from a TrueType file (advances, kerning, ascent), with no GPU: headless runs
// measure text with the same numbers the window draws it with. Sizes are pixel heights from
// the top of the tallest glyph to the bottom of the lowest.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.h"

namespace bw {

class FontFace {
  public:
    // Fails with a text naming the file when it cannot be read as a font.
    [[nodiscard]] static Result<std::shared_ptr<FontFace>> load(const std::filesystem::path& file);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    float advance(char32_t cp, float size) const;
    float kerning(char32_t left, char32_t right, float size) const;
    float ascent(float size) const;
    float descent(float size) const;  // below the baseline, negative
    float lineHeight(float size) const;
    bool hasGlyph(char32_t cp) const;
    const std::vector<unsigned char>& bytes() const { return bytes_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    FontFace() = default;
    float scale(float size) const { return size / unitsPerHeight_; }

    struct Info;
    std::unique_ptr<Info> info_;
    std::vector<unsigned char> bytes_;
    std::filesystem::path file_;
    float unitsPerHeight_ = 1;  // ascent - descent in font units
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable std::unordered_map<char32_t, int> advances_;  // font units
};

// The game's faces: DejaVu Sans regular and bold, from assets/fonts when the game ships them,
// else from the system's fonts-dejavu-core.
class FontLibrary {
  public:
    static FontLibrary& shared();
    void setAssetsDir(std::filesystem::path dir);
    // Loads on first use; false (and one error line) when no font could be found.
    bool load();
    const FontFace* face(bool bold) const;  // nullptr before a successful load
    static std::vector<std::filesystem::path> candidates(const std::filesystem::path& assetsDir,
                                                         bool bold);

  private:
    std::filesystem::path assetsDir_;
    std::shared_ptr<FontFace> regular_, bold_;
    bool tried_ = false;
};

}  // namespace bw
