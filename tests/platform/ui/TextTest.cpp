/*
 * Checks how marked-up text is split into styled runs, how runs are laid out into lines and
 * glyphs, and how UTF-8 bytes are stepped over and repaired. The layout tests feed runs straight
 * to layoutText with HalfWidth as the metrics, so the expected positions follow from simple
 * arithmetic instead of a real font. The caret tests then query the finished layout by byte offset
 * or by point. The tests build their own input and share nothing but the constant kBase.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Utf8.h"

namespace bw {
namespace {

// Every glyph half the size wide: layouts can be worked out by hand.
class HalfWidth : public GlyphMetrics {
  public:
    // The code point is ignored, so a space or an accented letter is as wide as any other. At size
    // 20 a regular glyph takes 10 and a bold one 15.
    float advance(char32_t, float size, bool bold) const override {
        return size * (bold ? 0.75f : 0.5f);
    }
    // At size 20 this gives 16, which is the offset from line top to baseline that the alignment
    // test expects.
    float ascent(float size, bool) const override { return size * 0.8f; }
    float lineHeight(float size, bool) const override { return size; }
};

const TextStyle kBase{{1, 1, 1, 1}, 20, false};

// Rebuilds each line's text from its glyph range rather than from the source string, so a test
// sees which characters the layout really put on the line, trailing spaces included.
std::vector<std::string> lineTexts(const TextLayout& l) {
    std::vector<std::string> out;
    for (const auto& line : l.lines) {
        std::string s;
        for (size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            utf8::append(s, l.glyphs[i].cp);
        }
        out.push_back(s);
    }
    return out;
}

TEST(RichText, TagsChangeStyleAndNest) {
    // "c" lies inside two open tags and must carry both styles, while "d" comes after both have
    // closed. The last run must equal kBase as a whole, so a closing tag that failed to restore
    // colour, size or weight shows up there.
    auto runs = parseRichText("a<b>b<color=#ff0000>c</color></b><size=40>d</size>e", kBase, true);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_FALSE(runs[0].style.bold);
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_TRUE(runs[1].style.bold);
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_TRUE(runs[2].style.bold);
    EXPECT_EQ(runs[2].style.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[3].text, "d");
    EXPECT_EQ(runs[3].style.size, 40);
    EXPECT_FALSE(runs[3].style.bold);
    EXPECT_EQ(runs[4].style, kBase);
}

struct LiteralCase {
    const char* text;
    const char* shown;
};

class RichTextLiteral : public ::testing::TestWithParam<LiteralCase> {};

// Joins the runs before comparing, so a case doesn't depend on how many runs the parser makes of a
// rejected tag.
TEST_P(RichTextLiteral, UnknownOrBrokenTagsStayVisible) {
    auto runs = parseRichText(GetParam().text, kBase, true);
    std::string all;
    for (const auto& r : runs)
        all += r.text;
    EXPECT_EQ(all, GetParam().shown);
}

// An unknown tag name or a value that can't be used leaves the tag in the text, as with "#12" and
// "-3". A valid tag that is left open still disappears, and so does a closing tag with no opening
// one. Quotes around a value are accepted.
INSTANTIATE_TEST_SUITE_P(All, RichTextLiteral,
                         ::testing::Values(LiteralCase{"1 < 2", "1 < 2"},
                                           LiteralCase{"<blink>x</blink>", "<blink>x</blink>"},
                                           LiteralCase{"<color=#12>x", "<color=#12>x"},
                                           LiteralCase{"<size=-3>x", "<size=-3>x"},
                                           LiteralCase{"<b>x", "x"},
                                           LiteralCase{"x</color>y", "xy"},
                                           LiteralCase{"<color=\"red\">r</color>", "r"}));

TEST(RichText, OffShowsTagsAsText) {
    auto runs = parseRichText("<b>x</b>", kBase, false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
}

TEST(RichText, ColourValues) {
    Color c;
    EXPECT_TRUE(parseColorValue("#00ff0080", c));
    // The last two hex digits are the alpha: 0x80 is 128, about 0.502 of 255.
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6);
    EXPECT_TRUE(parseColorValue("orange", c));
    EXPECT_FALSE(parseColorValue("#xyzxyz", c));
    EXPECT_FALSE(parseColorValue("chartreuse-ish", c));
}

TEST(TextLayoutTest, WrapsAtSpacesAndBreaksLongWords) {
    HalfWidth m;
    TextBox box{100, 100, true, TextAlign::UpperLeft};  // 10 glyphs of size 20 per line
    auto l = layoutText({{"the quick brown fox", kBase}}, box, m);
    // "the quick " fills the ten places exactly, so "brown" starts a new line. The space stays on
    // the first line as a glyph, but the width counts nine glyphs: 9 * 10 = 90.
    EXPECT_EQ(lineTexts(l), (std::vector<std::string>{"the quick ", "brown fox"}));
    EXPECT_FLOAT_EQ(l.lines[0].width, 90) << "the trailing space does not count";
    EXPECT_FLOAT_EQ(l.height, 40);

    auto longWord = layoutText({{"abcdefghijklmnop", kBase}}, box, m);
    // Sixteen letters without a space to break at: the word is cut after the ten that fit and the
    // other six move down.
    EXPECT_EQ(lineTexts(longWord), (std::vector<std::string>{"abcdefghij", "klmnop"}));

    box.wrap = false;
    EXPECT_EQ(layoutText({{"the quick brown fox", kBase}}, box, m).lines.size(), 1u);
}

TEST(TextLayoutTest, HardBreaksAndEmptyLinesKeepTheirHeight) {
    HalfWidth m;
    // Two newlines in a row leave an empty line between them. It has no glyphs yet still takes 20
    // of height, hence 3 * 20 = 60.
    auto l = layoutText({{"a\n\nb", kBase}}, TextBox{100, 100, true, TextAlign::UpperLeft}, m);
    EXPECT_EQ(lineTexts(l), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_FLOAT_EQ(l.height, 60);
}

// The expected position of the first glyph and of the line's top edge for one alignment.
struct AlignCase {
    TextAlign align;
    float x, top;
};

class TextAlignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignment, PlacesTheBlockInTheBox) {
    HalfWidth m;
    // "abcd": 40 wide, 20 high, in a 100 x 60 box.
    auto l = layoutText({{"abcd", kBase}}, TextBox{100, 60, true, GetParam().align}, m);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_FLOAT_EQ(l.glyphs[0].x, GetParam().x);
    EXPECT_FLOAT_EQ(l.lines[0].top, GetParam().top);
    EXPECT_FLOAT_EQ(l.lines[0].baseline, GetParam().top + 16);
}

// The box leaves 100 - 40 = 60 spare across and 60 - 20 = 40 spare down. Centre takes half of the
// spare width (30) and right takes it whole (60); middle takes half of the spare height (20) and
// lower takes it whole (40).
INSTANTIATE_TEST_SUITE_P(All, TextAlignment,
                         ::testing::Values(AlignCase{TextAlign::UpperLeft, 0, 0},
                                           AlignCase{TextAlign::UpperCenter, 30, 0},
                                           AlignCase{TextAlign::MiddleRight, 60, 20},
                                           AlignCase{TextAlign::LowerCenter, 30, 40},
                                           AlignCase{TextAlign::LowerLeft, 0, 40}));

TEST(TextLayoutTest, MixedSizesShareABaseline) {
    HalfWidth m;
    TextStyle big = kBase;
    big.size = 40;
    // The box has no height, yet the line is still laid out. The larger run sets the line height,
    // and the small "a" is lowered onto the same baseline instead of sitting at the top.
    auto l = layoutText({{"a", kBase}, {"B", big}}, TextBox{200, 0, true, TextAlign::UpperLeft}, m);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_FLOAT_EQ(l.lines[0].height, 40);
    EXPECT_FLOAT_EQ(l.glyphs[0].baseline, l.glyphs[1].baseline);
    EXPECT_FLOAT_EQ(l.glyphs[1].x, 10);
}

TEST(TextLayoutTest, CaretAndPointMapToSourceBytes) {
    HalfWidth m;
    TextBox box{200, 20, false, TextAlign::UpperLeft};
    std::string text = "aé b";  // é is two bytes
    // Offsets count bytes, not characters: "a" is at 0, "é" at 1 and 2, the space at 3 and "b" at
    // 4, five bytes in all. With 10 per glyph, offset 3 is therefore at x 20 and offset 5 at x 40.
    auto l = layoutText({{text, kBase}}, box, m);
    EXPECT_FLOAT_EQ(caretPlace(l, 0, box, m, kBase).x, 0);
    EXPECT_FLOAT_EQ(caretPlace(l, 1, box, m, kBase).x, 10);
    EXPECT_FLOAT_EQ(caretPlace(l, 3, box, m, kBase).x, 20) << "after é";
    EXPECT_FLOAT_EQ(caretPlace(l, text.size(), box, m, kBase).x, 40);
    // A point goes to the nearer edge of the glyph under it. 4 is left of the middle of "a" (5),
    // so it gives 0; 16 is right of the middle of "é" (15), so it gives the byte after it.
    EXPECT_EQ(byteAtPoint(l, 4, 5), 0u);
    EXPECT_EQ(byteAtPoint(l, 16, 5), 3u) << "nearer the end of é";
    EXPECT_EQ(byteAtPoint(l, 500, 5), text.size());
    // With no glyph to measure from, the caret's place comes from the alignment: half of 200.
    auto empty = layoutText({{"", kBase}}, TextBox{200, 20, false, TextAlign::MiddleCenter}, m);
    EXPECT_FLOAT_EQ(
        caretPlace(empty, 0, TextBox{200, 20, false, TextAlign::MiddleCenter}, m, kBase).x, 100);
}

TEST(Utf8, DecodesAndStepsOverCharacters) {
    // The characters take 1, 2, 3 and 4 bytes and so begin at 0, 1, 3 and 6; the string ends at
    // 10. The boundary checks below use these offsets.
    std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x8C";  // a é € 🚌
    EXPECT_EQ(utf8::length(s), 4u);
    EXPECT_EQ(utf8::nextBoundary(s, 1), 3u);
    EXPECT_EQ(utf8::prevBoundary(s, 10), 6u);
    EXPECT_EQ(utf8::prevBoundary(s, 6), 3u);
    size_t len = 0;
    EXPECT_EQ(utf8::decode(s, 6, len), char32_t(0x1F68C));
    EXPECT_EQ(len, 4u);
}

TEST(Utf8, DamagedBytesBecomeReplacementCharacters) {
    // The literal is split because a hex escape takes in as many hex digits as follow: "\xC3b"
    // would be read as one escape. The string holds four bytes, and both damaged ones count as a
    // character of their own.
    std::string bad =
        "a\xC3"
        "b\xFF";
    EXPECT_EQ(utf8::length(bad), 4u);
    EXPECT_EQ(utf8::sanitize(bad),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    // Two bytes of a three-byte character give two replacement characters, one per byte rather
    // than one for the whole fragment.
    EXPECT_EQ(utf8::sanitize("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD") << "a cut-off character";
    EXPECT_EQ(utf8::prevBoundary(bad, 3), 2u) << "a lone lead byte stands alone";
}

}  // namespace
}  // namespace bw
