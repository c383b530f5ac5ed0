/*
 * Holds one line of UTF-8 text with a caret and an anchor, both byte offsets on character
 * boundaries; the selection is what lies between them. Edits remove a selection first and leave
 * the two offsets equal. Moves go through place, which leaves the anchor behind when selecting.
 * Offsets from outside enter through setCaret, which snaps them to a boundary.
 */
#include "platform/ui/TextEditor.h"

#include <algorithm>

#include "platform/ui/Utf8.h"

namespace bw {

namespace {
bool isWordChar(char32_t c) {
    // Non-ASCII characters count as part of a word, so accented or Cyrillic words are crossed in
    // one step.
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           c >= 0x80;
}
char32_t at(std::string_view s, size_t i) {
    size_t len = 1;
    return utf8::decode(s, i, len);
}
}  // namespace

bool acceptsCharacter(InputContentType type, char32_t cp, std::string_view before) {
    if (cp < 0x20 || cp == 0x7F) return false;
    switch (type) {
        case InputContentType::IntegerNumber:
            return (cp >= '0' && cp <= '9') || (cp == '-' && before.empty());
        case InputContentType::DecimalNumber:
            // One separator, of either kind: "1.2,3" typed into an empty field becomes "1.23".
            if (cp == '.' || cp == ',') return before.find_first_of(".,") == std::string_view::npos;
            return (cp >= '0' && cp <= '9') || (cp == '-' && before.empty());
        case InputContentType::Pin:
            return cp >= '0' && cp <= '9';
        case InputContentType::Alphanumeric:
            return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
        default:
            return true;
    }
}

void TextEditor::reset(std::string text) {
    text_ = utf8::sanitize(text);
    caret_ = anchor_ = text_.size();
}

std::pair<size_t, size_t> TextEditor::selection() const {
    return {std::min(caret_, anchor_), std::max(caret_, anchor_)};
}

std::string TextEditor::selectedText() const {
    auto [b, e] = selection();
    return text_.substr(b, e - b);
}

bool TextEditor::deleteSelection() {
    if (!hasSelection()) return false;
    auto [b, e] = selection();
    text_.erase(b, e - b);
    caret_ = anchor_ = b;
    return true;
}

bool TextEditor::insert(std::string_view utf8Text, int characterLimit, InputContentType type) {
    // Done before counting, so the replaced text frees room under the limit. With limit 5, "abc"
    // and b selected, inserting "wxyz" leaves 2 characters, takes w, x and y, and gives "awxyc".
    bool changed = deleteSelection();
    size_t count = utf8::length(text_);
    std::string add;
    for (size_t i = 0; i < utf8Text.size();) {
        size_t len = 1;
        char32_t cp = utf8::decode(utf8Text, i, len);
        i += len;
        if (characterLimit > 0 && count >= size_t(characterLimit)) break;
        // Includes what this call has accepted so far, so a pasted text is judged as if typed one
        // character at a time.
        std::string before = text_.substr(0, caret_) + add;
        if (!acceptsCharacter(type, cp, before)) continue;
        utf8::append(add, cp);
        ++count;
    }
    // Even with nothing added, the text has changed if a selection was removed.
    if (add.empty()) return changed;
    text_.insert(caret_, add);
    caret_ = anchor_ = caret_ + add.size();
    return true;
}

bool TextEditor::backspace(bool word) {
    if (deleteSelection()) return true;
    if (caret_ == 0) return false;
    size_t from = word ? wordLeft(caret_) : utf8::prevBoundary(text_, caret_);
    text_.erase(from, caret_ - from);
    caret_ = anchor_ = from;
    return true;
}

bool TextEditor::deleteForward(bool word) {
    if (deleteSelection()) return true;
    if (caret_ >= text_.size()) return false;
    size_t to = word ? wordRight(caret_) : utf8::nextBoundary(text_, caret_);
    text_.erase(caret_, to - caret_);
    anchor_ = caret_;
    return true;
}

size_t TextEditor::wordLeft(size_t from) const {
    size_t i = from;
    // Separators first, then the word before them: from the end of "foo  " this goes to 0. at
    // needs an offset inside the text, so both loops test the bound first.
    while (i > 0 && !isWordChar(at(text_, utf8::prevBoundary(text_, i))))
        i = utf8::prevBoundary(text_, i);
    while (i > 0 && isWordChar(at(text_, utf8::prevBoundary(text_, i))))
        i = utf8::prevBoundary(text_, i);
    return i;
}

size_t TextEditor::wordRight(size_t from) const {
    size_t i = from;
    // The other order from wordLeft: the rest of the word, then the separators, so the caret lands
    // on the next word's start. In "foo bar" 0 goes to 4.
    while (i < text_.size() && isWordChar(at(text_, i)))
        i = utf8::nextBoundary(text_, i);
    while (i < text_.size() && !isWordChar(at(text_, i)))
        i = utf8::nextBoundary(text_, i);
    return i;
}

void TextEditor::place(size_t to, bool select) {
    caret_ = to;
    if (!select) anchor_ = to;
}

void TextEditor::left(bool select, bool word) {
    // Without select, a selection collapses to its left edge and the caret moves no further, even
    // by word.
    if (hasSelection() && !select) {
        place(selection().first, false);
        return;
    }
    place(word ? wordLeft(caret_) : utf8::prevBoundary(text_, caret_), select);
}

void TextEditor::right(bool select, bool word) {
    if (hasSelection() && !select) {
        place(selection().second, false);
        return;
    }
    place(word ? wordRight(caret_) : utf8::nextBoundary(text_, caret_), select);
}

void TextEditor::home(bool select) {
    place(0, select);
}
void TextEditor::end(bool select) {
    place(text_.size(), select);
}

void TextEditor::selectAll() {
    // The caret goes to the end, so extending with left afterwards shrinks the selection from
    // there.
    anchor_ = 0;
    caret_ = text_.size();
}

size_t TextEditor::snap(size_t byte) const {
    byte = std::min(byte, text_.size());
    // Continuation bytes have the form 10xxxxxx; stepping back over them finds the character's
    // first byte. Offset 1 in "é" (C3 A9) becomes 0, so an edit cannot split a character.
    while (byte > 0 && byte < text_.size() &&
           (static_cast<unsigned char>(text_[byte]) & 0xC0) == 0x80) {
        --byte;
    }
    return byte;
}

void TextEditor::setCaret(size_t byte, bool select) {
    place(snap(byte), select);
}

}  // namespace bw
