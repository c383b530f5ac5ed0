/*
 * Turns marked-up text into runs of one style and reads colour values. parseRichText scans for
 * '<', has readTag interpret what stands before the next '>', and keeps a bold counter and stacks
 * of colours and sizes for nesting. Plain text is emitted when a known tag ends it, in the style
 * that held up to there. Unknown tags stay part of the plain text.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace bw {

namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};

constexpr std::array kNamedColors{
    NamedColor{"black", {0, 0, 0, 1}},
    NamedColor{"white", {1, 1, 1, 1}},
    NamedColor{"red", {1, 0, 0, 1}},
    NamedColor{"green", {0, 0.5f, 0, 1}},
    NamedColor{"lime", {0, 1, 0, 1}},
    NamedColor{"blue", {0, 0, 1, 1}},
    NamedColor{"yellow", {1, 0.92f, 0.016f, 1}},
    NamedColor{"orange", {1, 0.65f, 0, 1}},
    NamedColor{"grey", {0.5f, 0.5f, 0.5f, 1}},
    NamedColor{"gray", {0.5f, 0.5f, 0.5f, 1}},
    NamedColor{"cyan", {0, 1, 1, 1}},
    NamedColor{"magenta", {1, 0, 1, 1}},
    NamedColor{"purple", {0.5f, 0, 0.5f, 1}},
    NamedColor{"brown", {0.65f, 0.16f, 0.16f, 1}},
};

bool isHex(std::string_view s) {
    return s.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

unsigned hexByte(std::string_view s, size_t at) {
    // Needs two hex digits at this position; parseColorValue checks length and digits first, so
    // the conversion cannot fail.
    unsigned v = 0;
    std::from_chars(s.data() + at, s.data() + at + 2, v, 16);
    return v;
}

enum class TagKind { None, Bold, Italic, Color, Size };

struct Tag {
    TagKind kind = TagKind::None;
    bool closing = false;
    Color color;
    float size = 0;
};

// Reads the tag starting at text[i] == '<'; TagKind::None when it is not one we know.
Tag readTag(std::string_view body) {
    // body is what stands between the brackets. Names must match exactly, so "B" or "b " is not a
    // tag.
    Tag t;
    if (!body.empty() && body[0] == '/') {
        t.closing = true;
        body.remove_prefix(1);
        if (body == "b") t.kind = TagKind::Bold;
        if (body == "i") t.kind = TagKind::Italic;
        if (body == "color") t.kind = TagKind::Color;
        if (body == "size") t.kind = TagKind::Size;
        return t;
    }
    if (body == "b") t.kind = TagKind::Bold;
    if (body == "i") t.kind = TagKind::Italic;
    if (body.starts_with("color=")) {
        std::string_view v = body.substr(6);
        // The length check keeps a lone quote, which is both front and back, from being stripped
        // as a pair.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (parseColorValue(v, t.color)) t.kind = TagKind::Color;
    }
    if (body.starts_with("size=")) {
        std::string_view v = body.substr(5);
        float size = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
        // The whole value must be a number, so "20px" is refused. The range also refuses "inf" and
        // "nan", which from_chars can parse.
        if (ec == std::errc() && p == v.data() + v.size() && size > 0 && size < 1000) {
            t.kind = TagKind::Size;
            t.size = size;
        }
    }
    return t;
}

}  // namespace

bool parseColorValue(std::string_view v, Color& out) {
    if (!v.empty() && v[0] == '#') {
        std::string_view hex = v.substr(1);
        // Checked before out is written, so a refused value leaves it as it was. "#FF8000" gives
        // 1, 128/255 and 0, with alpha 1 as no fourth pair is given.
        if ((hex.size() != 6 && hex.size() != 8) || !isHex(hex)) return false;
        out.r = hexByte(hex, 0) / 255.0f;
        out.g = hexByte(hex, 2) / 255.0f;
        out.b = hexByte(hex, 4) / 255.0f;
        out.a = hex.size() == 8 ? hexByte(hex, 6) / 255.0f : 1.0f;
        return true;
    }
    for (const auto& n : kNamedColors) {
        if (n.name == v) {
            out = n.color;
            return true;
        }
    }
    return false;
}

std::vector<StyledRun> parseRichText(std::string_view text, const TextStyle& base, bool rich) {
    std::vector<StyledRun> runs;
    if (!rich) {
        runs.push_back({std::string(text), base});
        return runs;
    }
    int bold = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    auto current = [&] {
        TextStyle s = base;
        // Tags add to the base style: a closing b cannot turn off bold that the base already has.
        s.bold = base.bold || bold > 0;
        if (!colors.empty()) s.color = colors.back();
        if (!sizes.empty()) s.size = sizes.back();
        return s;
    };
    auto emit = [&](std::string_view piece) {
        if (piece.empty()) return;
        TextStyle s = current();
        // Joins pieces of equal style, so a tag that changes nothing does not split a run.
        if (!runs.empty() && runs.back().style == s) {
            runs.back().text += piece;
        } else {
            runs.push_back({std::string(piece), s});
        }
    };
    size_t i = 0, plainStart = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        size_t close = text.find('>', i);
        // Without a '>' no further tag can follow; the rest is emitted as plain text after the
        // loop.
        if (close == std::string_view::npos) break;
        Tag tag = readTag(text.substr(i + 1, close - i - 1));
        if (tag.kind == TagKind::None) {
            // Steps over the '<' alone, since a real tag may start inside the rejected text. In
            // "<<b>x" the first try reads "<b" and fails, the second finds the tag, and "<" is
            // kept as text.
            ++i;
            continue;
        }
        emit(text.substr(plainStart, i - plainStart));
        switch (tag.kind) {
            case TagKind::Bold:
                // Held at zero, so a stray closing tag does not cancel the next opening one. The
                // colour and size stacks are guarded in the same way.
                bold = std::max(0, bold + (tag.closing ? -1 : 1));
                break;
            case TagKind::Color:
                if (tag.closing) {
                    if (!colors.empty()) colors.pop_back();
                } else {
                    colors.push_back(tag.color);
                }
                break;
            case TagKind::Size:
                if (tag.closing) {
                    if (!sizes.empty()) sizes.pop_back();
                } else {
                    sizes.push_back(tag.size);
                }
                break;
            // Italic ends up here: its tag is removed from the text but the style stays the same.
            default:
                break;
        }
        i = plainStart = close + 1;
    }
    // Text after the last tag; tags still open simply apply up to the end.
    emit(text.substr(plainStart));
    return runs;
}

}  // namespace bw
