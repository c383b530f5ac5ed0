#pragma once
// Where an input field shows its text: the rect of its text component (or its own rect with
// a margin), the text's style, what is shown (dots for a password) and its layout on one line.
// Shared by pointer handling (placing the caret) and drawing.
#include <string>

#include "platform/ui/TextLayout.h"
#include "platform/ui/UiTree.h"

namespace bw {

struct FieldView {
    int node = -1;    // the node whose rect and map the text uses
    UiRect rect;      // in layout pixels of that node
    TextStyle style;  // in pixels
    TextBox box;
    std::string shown;  // the text as drawn
    TextLayout layout;
};

FieldView makeFieldView(const UiFrame& frame, int fieldNode, const InputField& field,
                        const std::string& text);
// Byte offsets between the field's text and what is shown (they differ for passwords).
size_t shownByte(const InputField& field, const std::string& text, size_t sourceByte);
size_t sourceByte(const InputField& field, const std::string& text, size_t shownByte);

}  // namespace bw
