#pragma once
// Single-line text editing: caret, selection, typing, deleting, moving by character and by
// word, and clipboard text. Offsets are byte offsets that always sit on a UTF-8 character
// boundary. Knows nothing of fonts or widgets, so it is tested on its own.
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Widgets.h"

namespace bw {

class TextEditor {
  public:
    void reset(std::string text);  // caret at the end, no selection
    const std::string& text() const { return text_; }
    size_t caret() const { return caret_; }
    size_t anchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    std::pair<size_t, size_t> selection() const;  // [begin, end)
    std::string selectedText() const;

    // Typing or pasting: replaces the selection, drops line breaks and control characters and
    // what contentType does not accept, and stops at characterLimit (0: none).
    // Returns whether the text changed.
    bool insert(std::string_view utf8, int characterLimit = 0,
                InputContentType type = InputContentType::Standard);
    bool backspace(bool word = false);
    bool deleteForward(bool word = false);
    bool deleteSelection();
    void left(bool select, bool word = false);
    void right(bool select, bool word = false);
    void home(bool select);
    void end(bool select);
    void selectAll();
    void setCaret(size_t byte, bool select);  // snapped to a character boundary

  private:
    size_t snap(size_t byte) const;
    size_t wordLeft(size_t from) const;
    size_t wordRight(size_t from) const;
    void place(size_t at, bool select);
    std::string text_;
    size_t caret_ = 0, anchor_ = 0;
};

// Whether an input field of this type accepts the character at this place of its text.
bool acceptsCharacter(InputContentType type, char32_t cp, std::string_view before);

}  // namespace bw
