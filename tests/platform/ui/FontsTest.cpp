/*
 * Checks font metrics, glyph coverage, text measuring and the shared glyph atlas against the real
 * font files, and the errors given for files that cannot be loaded. The fixture loads FontLibrary
 * first and skips its tests where the fonts are not installed. FontLibrary and GlyphAtlas are
 * shared instances, so state left by one test is still there for the next one in the same run.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <vector>

#include "platform/core/Widgets.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/TextLayout.h"

namespace bw {
namespace {

class GameFonts : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the bodies can use the faces
        // without checking that they loaded.
        if (!FontLibrary::shared().load()) GTEST_SKIP() << "DejaVu fonts are not installed";
    }
};

TEST_F(GameFonts, BoldIsWiderAndSizesScale) {
    const FontFace* regular = FontLibrary::shared().face(false);
    const FontFace* bold = FontLibrary::shared().face(true);
    EXPECT_GT(bold->advance('m', 24), regular->advance('m', 24));
    EXPECT_NEAR(regular->advance('m', 48), 2 * regular->advance('m', 24), 1e-3);
    // descent is negative, below the baseline, so subtracting it gives the full height, which
    // equals the requested size.
    EXPECT_NEAR(regular->ascent(30) - regular->descent(30), 30, 1e-3);
    EXPECT_GT(regular->advance('W', 24), regular->advance('i', 24));
}

TEST_F(GameFonts, CoverTheGameSymbols) {
    const FontFace* f = FontLibrary::shared().face(false);
    for (char32_t cp : {U'é', U'ß', U'€', U'★', U'✓', U'→', U'•', U'…'}) {
        EXPECT_TRUE(f->hasGlyph(cp)) << std::hex << uint32_t(cp);
    }
}

TEST_F(GameFonts, PreferredHeightUsesTheRealFont) {
    // Has to come before the measuring below, which is expected to match the line height of the
    // loaded face.
    installTextMeasure();
    Text t;
    t.fontSize = 20;
    t.text = "Drive the bus to every stop before the timer runs out, and mind the traffic lights.";
    float wide = t.preferredHeight(2000);
    float narrow = t.preferredHeight(200);
    EXPECT_NEAR(wide, FontLibrary::shared().face(false)->lineHeight(20), 1e-3) << "one line";
    // At 200 wide the sentence must wrap to four lines or more; the exact number is left open
    // because it depends on the glyph widths.
    EXPECT_GE(narrow, 4 * wide);
    t.wordWrap = false;
    // Without wrapping the width is ignored, so the height is one line again.
    EXPECT_FLOAT_EQ(t.preferredHeight(200), wide);
}

// The atlas builds from the library's one copy of each font file (it used to keep a copy per
// size, 9 MB), and can still build again for a later window after its pixels were released.
TEST_F(GameFonts, TheGlyphAtlasSharesTheFontFilesAndBuildsAgain) {
    GlyphAtlas& glyphs = GlyphAtlas::shared();
    // The atlas must be built before its configuration and pixels are read, and going on after a
    // failure would make the checks below meaningless.
    ASSERT_TRUE(glyphs.wait());
    ImFontAtlas* atlas = glyphs.atlas();
    const auto* regular = FontLibrary::shared().face(false)->bytes().data();
    const auto* bold = FontLibrary::shared().face(true)->bytes().data();
    // One entry for regular and one for bold at each baked size.
    ASSERT_EQ(atlas->ConfigData.Size, 2 * int(GlyphAtlas::bakedSizes().size()));
    for (const ImFontConfig& cfg : atlas->ConfigData) {
        // Dear ImGui frees font data that an atlas owns. These bytes belong to FontLibrary, so the
        // flag has to be off, and comparing the pointers proves that no copy was made.
        EXPECT_FALSE(cfg.FontDataOwnedByAtlas);
        EXPECT_TRUE(cfg.FontData == regular || cfg.FontData == bold);
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsAlpha8(&pixels, &w, &h);
    // Copied out because release drops the atlas's own pixels. Alpha8 uses one byte per pixel, so
    // the size is w * h.
    std::vector<unsigned char> first(pixels, pixels + size_t(w) * size_t(h));
    glyphs.release();
    // Asking for the pixels when there are none makes ImGui build the atlas again.
    atlas->GetTexDataAsAlpha8(&pixels, &w, &h);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(size_t(w) * size_t(h), first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), pixels)) << "the same glyphs again";
    // The lookup without fallback returns null for a missing glyph, where the ordinary one would
    // hand back a substitute.
    EXPECT_NE(glyphs.font(15, false)->FindGlyphNoFallback(U'€'), nullptr);
}

// Uses no fixture, so it runs even where the fonts are not installed.
TEST(FontFaceLoad, ReportsWhatIsWrongWithTheFile) {
    auto missing = FontFace::load("/nonexistent/font.ttf");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error().find("/nonexistent/font.ttf"), std::string::npos);
    // A text file that exists and can be read, so the failure comes from its content and not from
    // opening it.
    auto self = std::filesystem::path(BUSWAY_SOURCE_DIR) / "CMakeLists.txt";
    auto notAFont = FontFace::load(self);
    EXPECT_FALSE(notAFont);
    EXPECT_NE(notAFont.error().find("not a TrueType font"), std::string::npos);
}

}  // namespace
}  // namespace bw
