#pragma once
// Lays styled runs out in a box: word wrap, hard line breaks, alignment. Coordinates are
// local to the box, x to the right and y down from its top-left corner. The same layout
// serves drawing, measuring (Text::preferredHeight) and placing an input field's caret.
#include <vector>

#include "platform/core/Widgets.h"
#include "platform/ui/RichText.h"

namespace bw {

// What layout needs from fonts.
class GlyphMetrics {
  public:
    virtual ~GlyphMetrics() = default;
    virtual float advance(char32_t cp, float size, bool bold) const = 0;
    virtual float kerning(char32_t, char32_t, float, bool) const { return 0; }
    virtual float ascent(float size, bool bold) const = 0;
    virtual float lineHeight(float size, bool bold) const = 0;
};

// The game's fonts (FontLibrary), or an estimate from the size when none could be loaded.
const GlyphMetrics& gameFontMetrics();

struct LaidGlyph {
    char32_t cp = 0;
    float x = 0, baseline = 0;
    float advance = 0;
    TextStyle style;
    size_t sourceByte = 0;   // offset in the text without tags
    size_t sourceBytes = 1;  // UTF-8 length of the character
};

struct LaidLine {
    float x = 0, top = 0, baseline = 0, height = 0, width = 0;
    size_t firstGlyph = 0, glyphCount = 0;
    size_t startByte = 0, endByte = 0;  // source bytes the line covers
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<LaidLine> lines;
    float width = 0, height = 0;  // of the laid-out text, not of the box
    size_t sourceLength = 0;
};

struct TextBox {
    float width = 0, height = 0;
    bool wrap = true;
    TextAlign align = TextAlign::UpperLeft;
    float lineSpacing = 1;
};

TextLayout layoutText(const std::vector<StyledRun>& runs, const TextBox& box,
                      const GlyphMetrics& metrics);

// The caret's place before source byte `byte`: x, and the line's top and height.
struct CaretPlace {
    float x = 0, top = 0, height = 0;
    size_t line = 0;
};
CaretPlace caretPlace(const TextLayout& layout, size_t byte, const TextBox& box,
                      const GlyphMetrics& metrics, const TextStyle& base);
// The source byte nearest to a point (for clicking into an input field).
size_t byteAtPoint(const TextLayout& layout, float x, float y);

// Installs Text::setMeasure with the game's fonts.
void installTextMeasure();

}  // namespace bw
