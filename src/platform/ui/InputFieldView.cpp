/*
 * Works out where and in what style an input field's text is laid out, and converts byte offsets
 * between the real text and the text shown. A masked field shows one three-byte bullet per
 * character, so the two differ there. makeFieldView prefers the node and style of the text
 * component and falls back to the field's own.
 */
#include "platform/ui/InputFieldView.h"

#include "platform/ui/Utf8.h"

namespace bw {

namespace {
constexpr const char* kMask = "\xE2\x80\xA2";  // U+2022 bullet
constexpr size_t kMaskBytes = 3;
bool masked(const InputField& f) {
    return f.contentType == InputContentType::Password || f.contentType == InputContentType::Pin;
}
}  // namespace

size_t shownByte(const InputField& field, const std::string& text, size_t byte) {
    if (!masked(field)) return byte;
    // In a masked "é1", byte 2 follows one character, so it becomes 3.
    return utf8::length(std::string_view(text).substr(0, std::min(byte, text.size()))) * kMaskBytes;
}

size_t sourceByte(const InputField& field, const std::string& text, size_t shown) {
    if (!masked(field)) return shown;
    // Rounds down, so an offset inside a bullet maps to the start of its character. The loop stops
    // at the end of the text when shown is too large.
    size_t chars = shown / kMaskBytes, i = 0;
    for (size_t n = 0; n < chars && i < text.size(); ++n)
        i = utf8::nextBoundary(text, i);
    return i;
}

FieldView makeFieldView(const UiFrame& frame, int fieldNode, const InputField& field,
                        const std::string& text) {
    FieldView v;
    v.node = fieldNode;
    const UiNode& fn = frame.nodes[size_t(fieldNode)];
    float scale = fn.scale;
    const Text* label = nullptr;
    if (Object* t = field.textComponent.get()) {
        int tn = frame.find(t);
        label = t->getComponent<Text>();
        // A label without a node in this frame still gives its style, but the field's own rect and
        // margin are used.
        if (tn >= 0) v.node = tn;
    }
    const UiNode& n = frame.nodes[size_t(v.node)];
    v.rect = n.rect;
    if (v.node == fieldNode) {  // no text component: the field's own rect, with a margin
        float margin = 10 * scale;
        v.rect.min.x += margin;
        v.rect.size.x = std::max(0.0f, v.rect.size.x - 2 * margin);
    }
    if (label) {
        v.style = {label->color, label->fontSize * scale, label->bold || label->font == "bold"};
        v.box.align = label->alignment;
        v.box.lineSpacing = label->lineSpacing > 0 ? label->lineSpacing : 1;
    } else {
        v.style = {{0.1f, 0.1f, 0.12f, 1}, 24 * scale, false};
        v.box.align = TextAlign::MiddleLeft;
    }
    v.box.width = v.rect.size.x;
    v.box.height = v.rect.size.y;
    v.box.wrap = false;
    if (masked(field)) {
        for (size_t i = 0, count = utf8::length(text); i < count; ++i)
            v.shown += kMask;
    } else {
        v.shown = text;
    }
    v.layout = layoutText({{v.shown, v.style}}, v.box, gameFontMetrics());
    return v;
}

}  // namespace bw
