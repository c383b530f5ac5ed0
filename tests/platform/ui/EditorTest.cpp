/*
 * Drives TextEditor on its own, with no window or scene, through the order its callers use: reset
 * the text, move the caret or select, then insert or delete. Caret positions are byte offsets into
 * UTF-8 text, while moves, deletions and the length limit work in whole characters. The
 * parameterised cases at the end run one insert per content type and compare what the filter lets
 * through.
 */
#include <gtest/gtest.h>

#include "platform/ui/TextEditor.h"

namespace bw {
namespace {

TEST(TextEditorTest, TypesAtTheCaretAndDeletesByCharacter) {
    TextEditor e;
    e.reset("bs");
    // reset leaves the caret after the last byte, so one step left puts it between "b" and "s".
    e.left(false);
    EXPECT_TRUE(e.insert("u"));
    EXPECT_EQ(e.text(), "bus");
    EXPECT_EQ(e.caret(), 2u);
    e.end(false);
    e.insert("é");
    EXPECT_TRUE(e.backspace());
    EXPECT_EQ(e.text(), "bus") << "a two-byte character goes in one step";
    e.home(false);
    EXPECT_TRUE(e.deleteForward());
    EXPECT_EQ(e.text(), "us");
    EXPECT_FALSE(e.backspace()) << "nothing before the caret";
}

TEST(TextEditorTest, SelectionIsReplacedByTyping) {
    TextEditor e;
    e.reset("city bus");
    e.home(false);
    e.right(true, true);  // select "city "
    EXPECT_EQ(e.selectedText(), "city ");
    e.insert("school ");
    EXPECT_EQ(e.text(), "school bus");
    e.selectAll();
    e.insert("x");
    EXPECT_EQ(e.text(), "x");
    EXPECT_FALSE(e.hasSelection());
}

TEST(TextEditorTest, ArrowWithoutShiftCollapsesTheSelection) {
    TextEditor e;
    e.reset("abcdef");
    e.setCaret(2, false);
    e.setCaret(5, true);
    // Offsets 2 to 5 are selected here, so a plain left arrow goes to the start of the range, not
    // to 4.
    e.left(false);
    EXPECT_EQ(e.caret(), 2u);
    EXPECT_FALSE(e.hasSelection());
}

TEST(TextEditorTest, WordMovesAndDeletes) {
    TextEditor e;
    e.reset("red  double decker");
    // The words start at bytes 0, 5 and 12, and the caret starts at 18. A word move lands on the
    // start of a word, skipping both spaces after "red".
    e.left(false, true);
    EXPECT_EQ(e.caret(), 12u);
    e.left(false, true);
    EXPECT_EQ(e.caret(), 5u);
    EXPECT_TRUE(e.backspace(true));
    EXPECT_EQ(e.text(), "double decker");
    EXPECT_TRUE(e.deleteForward(true));
    EXPECT_EQ(e.text(), "decker");
}

TEST(TextEditorTest, LimitCountsCharactersNotBytes) {
    TextEditor e;
    e.reset("");
    // Three characters fit, which is six bytes here; the part that fits is kept instead of
    // refusing the whole insert.
    e.insert("ééééé", 3);
    EXPECT_EQ(e.text(), "ééé");
    EXPECT_FALSE(e.insert("x", 3));
}

TEST(TextEditorTest, LineBreaksAndControlCharactersAreDropped) {
    TextEditor e;
    e.reset("");
    e.insert("a\nb\tc\x7f");
    EXPECT_EQ(e.text(), "abc");
}

TEST(TextEditorTest, CaretSnapsToCharacterBoundaries) {
    TextEditor e;
    e.reset("€");
    // The euro sign takes three bytes, so offset 2 falls inside it and moves back to 0, and 99 is
    // clamped to the length, 3.
    e.setCaret(2, false);
    EXPECT_EQ(e.caret(), 0u);
    e.setCaret(99, false);
    EXPECT_EQ(e.caret(), 3u);
}

struct ContentCase {
    InputContentType type;
    const char* typed;
    const char* kept;
};

class ContentTypes : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ContentTypes, FilterWhatIsTyped) {
    TextEditor e;
    e.reset("");
    // A limit of 0 means no limit.
    e.insert(GetParam().typed, 0, GetParam().type);
    EXPECT_EQ(e.text(), GetParam().kept);
}

// A minus survives only at the front of an integer, and a decimal keeps its first point but loses
// the second one and the comma.
INSTANTIATE_TEST_SUITE_P(
    All, ContentTypes,
    ::testing::Values(ContentCase{InputContentType::Standard, "Ab 1-é", "Ab 1-é"},
                      ContentCase{InputContentType::IntegerNumber, "-12a-3", "-123"},
                      ContentCase{InputContentType::DecimalNumber, "3.1.4,1", "3.141"},
                      ContentCase{InputContentType::Pin, "12-34", "1234"},
                      ContentCase{InputContentType::Alphanumeric, "bus 42!", "bus42"}));

}  // namespace
}  // namespace bw
