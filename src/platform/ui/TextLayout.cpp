/*
 * Turns styled runs into positioned glyphs and lines, and maps between source bytes and places in
 * the result. layoutText decodes the text and feeds it one character at a time to LineBuilder,
 * which sets glyphs at a running pen and closes a line at a newline, a wrap or the end of the
 * text. Alignment comes last, because it needs the finished line widths and the total height.
 * caretPlace and byteAtPoint then read the finished layout in opposite directions, through the
 * byte offsets kept in each glyph and line.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/FontFace.h"
#include "platform/ui/Utf8.h"

namespace bw {

namespace {

// Dereferences the chosen face without a check, so gameFontMetrics hands this out only after the
// library reports that it loaded.
class FontMetrics : public GlyphMetrics {
  public:
    explicit FontMetrics(const FontLibrary& lib) : lib_(lib) {}
    float advance(char32_t cp, float size, bool bold) const override {
        return lib_.face(bold)->advance(cp, size);
    }
    float kerning(char32_t a, char32_t b, float size, bool bold) const override {
        return lib_.face(bold)->kerning(a, b, size);
    }
    float ascent(float size, bool bold) const override { return lib_.face(bold)->ascent(size); }
    float lineHeight(float size, bool bold) const override {
        return lib_.face(bold)->lineHeight(size);
    }

  private:
    const FontLibrary& lib_;
};

// Used when no font file could be read: text still measures and wraps plausibly.
class EstimateMetrics : public GlyphMetrics {
  public:
    float advance(char32_t cp, float size, bool bold) const override {
        return cp == ' ' ? size * 0.32f : size * (bold ? 0.62f : 0.56f);
    }
    float ascent(float size, bool) const override { return size * 0.8f; }
    float lineHeight(float size, bool) const override { return size * 1.16f; }
};

// One decoded character on its way into the layout. The style points into the caller's runs, so
// those must outlive the LineBuilder; the finished glyph holds its own copy.
struct Item {
    char32_t cp;
    const TextStyle* style;
    size_t byte;
    size_t bytes;
};

float alignFactorX(TextAlign a) {
    switch (a) {
        case TextAlign::UpperCenter:
        case TextAlign::MiddleCenter:
        case TextAlign::LowerCenter:
            return 0.5f;
        case TextAlign::UpperRight:
        case TextAlign::MiddleRight:
        case TextAlign::LowerRight:
            return 1.0f;
        default:
            return 0.0f;
    }
}

// Relies on the enum's order, three alignments to a row from the top: value 4 gives row 1 and so
// 0.5, the middle.
float alignFactorY(TextAlign a) {
    int row = int(a) / 3;
    return row == 0 ? 0.0f : row == 1 ? 0.5f : 1.0f;
}

// Characters a line may break after. They may also hang over the right edge without causing a
// wrap, and they add nothing to a line's width at its end.
bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Appends glyphs to the output and closes lines over them. Glyphs from lineStart_ onwards belong
// to the open line, with x counted from that line's own left edge until layoutText aligns them.
class LineBuilder {
  public:
    LineBuilder(const TextBox& box, const GlyphMetrics& m, const TextStyle& base, TextLayout& out)
        : box_(box), m_(m), base_(base), out_(out) {}

    void add(const Item& it) {
        if (it.cp == '\n') {
            // The newline gets no glyph. In "ab\ncd" the first line covers bytes 0 to 2 and the
            // next one starts at byte 3.
            finish(out_.glyphs.size(), it.byte, it.byte + 1);
            return;
        }
        float kern = 0;
        // Kerning applies only between neighbours on one line with the same weight and size;
        // finish clears prev_, so a line's first glyph gets none.
        if (!lineEmpty() && prev_ && prevStyle_ && prevStyle_->bold == it.style->bold &&
            prevStyle_->size == it.style->size) {
            kern = m_.kerning(prev_, it.cp, it.style->size, it.style->bold);
        }
        float adv = m_.advance(it.cp, it.style->size, it.style->bold);
        // An empty line takes its glyph however wide it is, so a box narrower than one character
        // still makes progress. The small tolerance keeps rounding from wrapping text that fits
        // exactly, and a width of 0 means no limit.
        if (box_.wrap && box_.width > 0 && !isSpace(it.cp) && !lineEmpty() &&
            pen_ + kern + adv > box_.width + 0.01f) {
            wrap(it);
            kern = 0;
        }
        LaidGlyph g;
        g.cp = it.cp;
        g.x = pen_ + kern;
        g.advance = adv;
        g.style = *it.style;
        g.sourceByte = it.byte;
        g.sourceBytes = it.bytes;
        out_.glyphs.push_back(g);
        pen_ = g.x + adv;
        if (isSpace(it.cp)) {
            // The break position lies after the space, so the space stays on the line it ends.
            breakAfter_ = out_.glyphs.size();
        }
        prev_ = it.cp;
        prevStyle_ = it.style;
    }

    // Closes the last line even when it has no glyphs, so empty text still yields one line and a
    // trailing newline yields an empty line for the caret.
    void end(size_t sourceLength) { finish(out_.glyphs.size(), sourceLength, sourceLength); }

  private:
    bool lineEmpty() const { return out_.glyphs.size() == lineStart_; }

    // Breaks at the last space, or before this glyph when the word alone is too wide.
    void wrap(const Item& it) {
        // If "ab cd" is placed and an "e" does not fit, breakAfter_ is 3: "cd" is carried over and
        // the new line starts at the byte of "c".
        size_t cut = breakAfter_ > lineStart_ ? breakAfter_ : out_.glyphs.size();
        std::vector<LaidGlyph> carry(out_.glyphs.begin() + long(cut), out_.glyphs.end());
        out_.glyphs.resize(cut);
        size_t nextByte = carry.empty() ? it.byte : carry.front().sourceByte;
        // Must run after the carried glyphs are cut off and before they return: it makes the cut
        // the new line's first glyph index, which is where they are appended again.
        finish(cut, nextByte, nextByte);
        // Subtracting the first carried glyph's x from all of them moves the word to the left edge
        // and keeps its inner spacing and kerning.
        float shift = carry.empty() ? 0 : carry.front().x;
        for (auto& g : carry) {
            g.x -= shift;
            out_.glyphs.push_back(g);
        }
        // finish has set the pen to 0, so it is put back behind the carried glyphs.
        pen_ = carry.empty() ? 0 : carry.back().x + carry.back().advance;
    }

    // Closes the line made of glyphs [lineStart_, end); the next line starts at nextStart.
    void finish(size_t end, size_t endByte, size_t nextStart) {
        LaidLine line;
        line.firstGlyph = lineStart_;
        line.glyphCount = end - lineStart_;
        line.startByte = lineStartByte_;
        line.endByte = endByte;
        float ascent = 0, height = 0, width = 0;
        for (size_t i = lineStart_; i < end; ++i) {
            const LaidGlyph& g = out_.glyphs[i];
            ascent = std::max(ascent, m_.ascent(g.style.size, g.style.bold));
            height = std::max(height, m_.lineHeight(g.style.size, g.style.bold));
            if (!isSpace(g.cp)) width = g.x + g.advance;  // trailing spaces do not count
        }
        // A blank line has no glyph to take its height from, so it uses the base style.
        if (line.glyphCount == 0) {
            ascent = m_.ascent(base_.size, base_.bold);
            height = m_.lineHeight(base_.size, base_.bold);
        }
        height *= box_.lineSpacing;
        line.top = top_;
        // Half of the extra spacing goes above the text. A height of 20 with spacing 1.5 becomes
        // 30, so the baseline moves down by 5. The division needs a spacing other than zero.
        line.baseline = top_ + ascent + (height - height / box_.lineSpacing) * 0.5f;
        line.height = height;
        line.width = width;
        out_.lines.push_back(line);
        top_ += height;
        lineStart_ = end;
        lineStartByte_ = nextStart;
        // Equal to lineStart_, which wrap reads as no space on this line yet.
        breakAfter_ = end;
        pen_ = 0;
        prev_ = 0;
    }

    const TextBox& box_;
    const GlyphMetrics& m_;
    const TextStyle& base_;
    TextLayout& out_;
    size_t lineStart_ = 0, lineStartByte_ = 0, breakAfter_ = 0;
    float pen_ = 0, top_ = 0;
    char32_t prev_ = 0;
    const TextStyle* prevStyle_ = nullptr;
};

}  // namespace

// The choice is made on each call; both objects are static, so the returned reference stays valid.
const GlyphMetrics& gameFontMetrics() {
    static const EstimateMetrics estimate;
    static const FontMetrics fonts(FontLibrary::shared());
    return FontLibrary::shared().load() ? static_cast<const GlyphMetrics&>(fonts) : estimate;
}

TextLayout layoutText(const std::vector<StyledRun>& runs, const TextBox& box,
                      const GlyphMetrics& metrics) {
    TextLayout out;
    static const TextStyle kDefault;
    // The first run's style sets the height of blank lines.
    const TextStyle& base = runs.empty() ? kDefault : runs.front().style;
    LineBuilder lines(box, metrics, base, out);
    size_t byte = 0;
    for (const auto& run : runs) {
        for (size_t i = 0; i < run.text.size();) {
            size_t len = 1;
            char32_t cp = utf8::decode(run.text, i, len);
            // A carriage return makes no glyph but its byte still counts, so "\r\n" breaks once
            // and later offsets stay true to the source.
            if (cp != '\r') lines.add(Item{cp, &run.style, byte + i, len});
            i += len;
        }
        byte += run.text.size();
    }
    out.sourceLength = byte;
    lines.end(byte);

    float fx = alignFactorX(box.align), fy = alignFactorY(box.align);
    float total = out.lines.empty() ? 0 : out.lines.back().top + out.lines.back().height;
    // Rounded down to whole pixels: a text 21 high, centred in a box of 50, moves down 14. If the
    // text is taller than the box the shift is negative, and the text sticks out at the top.
    float dy = std::floor((box.height - total) * fy);
    for (auto& line : out.lines) {
        line.x = std::floor((box.width - line.width) * fx);
        line.top += dy;
        line.baseline += dy;
        for (size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            out.glyphs[i].x += line.x;
            out.glyphs[i].baseline = line.baseline;
        }
        out.width = std::max(out.width, line.width);
    }
    out.height = total;
    return out;
}

CaretPlace caretPlace(const TextLayout& layout, size_t byte, const TextBox& box,
                      const GlyphMetrics& metrics, const TextStyle& base) {
    CaretPlace c;
    if (layout.lines.empty()) {
        c.height = metrics.lineHeight(base.size, base.bold);
        c.x = std::floor(box.width * alignFactorX(box.align));
        c.top = std::floor((box.height - c.height) * alignFactorY(box.align));
        return c;
    }
    // The last line that starts at or before the byte holds the caret.
    size_t li = 0;
    // A byte where a wrapped line ends is also the next line's start, so the caret there shows on
    // the later line.
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        if (layout.lines[i].startByte <= byte) li = i;
    }
    const LaidLine& line = layout.lines[li];
    c.line = li;
    c.top = line.top;
    c.height = line.height;
    c.x = line.x;
    for (size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
        const LaidGlyph& g = layout.glyphs[i];
        // The first glyph at or after the byte also covers offsets that have no glyph of their
        // own, such as a dropped carriage return.
        if (g.sourceByte >= byte) {
            c.x = g.x;
            return c;
        }
        c.x = g.x + g.advance;
    }
    return c;
}

size_t byteAtPoint(const TextLayout& layout, float x, float y) {
    if (layout.lines.empty()) return 0;
    // Points below the text fall to the last line, and points above it to the first, since the
    // loop tests only bottom edges.
    size_t li = layout.lines.size() - 1;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        if (y < layout.lines[i].top + layout.lines[i].height) {
            li = i;
            break;
        }
    }
    const LaidLine& line = layout.lines[li];
    for (size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
        const LaidGlyph& g = layout.glyphs[i];
        // The middle of a glyph decides the side: with x 10 and advance 8, a click at 13 lands
        // before the glyph and one at 14 after it.
        if (x < g.x + g.advance * 0.5f) return g.sourceByte;
    }
    // Past the last glyph: the end of the line.
    if (line.glyphCount == 0) return line.startByte;
    const LaidGlyph& last = layout.glyphs[line.firstGlyph + line.glyphCount - 1];
    return last.sourceByte + last.sourceBytes;
}

void installTextMeasure() {
    Text::setMeasure([](const Text& t, float width) {
        TextStyle base{t.color, t.fontSize, t.bold || t.font == "bold"};
        TextBox box;
        box.width = width;
        box.wrap = t.wordWrap;
        // A spacing of zero or less is replaced by 1 because LineBuilder divides by it. The box
        // height stays 0, as it only affects alignment and not the measured height.
        box.lineSpacing = t.lineSpacing > 0 ? t.lineSpacing : 1;
        auto layout = layoutText(parseRichText(t.text, base, t.richText), box, gameFontMetrics());
        return layout.height;
    });
}

}  // namespace bw
