/*
 * Builds the interface pieces that ads are drawn with: placed objects, images, texts and buttons,
 * plus small colour helpers. Each piece is added to an object the caller supplies, and the
 * returned pointers let the caller adjust it further. A button combines the others, with its label
 * on a child object.
 */
#include "platform/ads_sdk/AdsUi.h"

#include <cctype>

#include "platform/core/World.h"

namespace bw::ads_internal {

Object* uiObject(Object* parent, const std::string& name, const RectLayout& r) {
    Object* o = parent->world().createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = r.anchorMin;
    rt->anchorMax = r.anchorMax;
    rt->pivot = r.pivot;
    rt->anchoredPosition = r.position;
    rt->sizeDelta = r.size;
    return o;
}

Image* addImage(Object* o, Color color, float cornerRadius) {
    auto* img = o->addComponent<Image>();
    img->color = color;
    img->cornerRadius = cornerRadius;
    return img;
}

Text* addText(Object* o, const std::string& text, float fontSize, Color color, bool bold,
              TextAlign align) {
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->alignment = align;
    t->richText = false;  // creatives are shown as their authors wrote them
    return t;
}

Button* addButton(Object* o, const std::string& label, Color color, std::function<void()> onClick) {
    addImage(o, color, 8);
    auto* b = o->addComponent<Button>();
    b->onClick.addListener(std::move(onClick));
    Object* text = uiObject(o, "Label", stretch(4));
    addText(text, label, 22, Color{1, 1, 1, 1}, true);
    return b;
}

// Accepts #RRGGBB or #RRGGBBAA in either letter case; any other length or a non-hex digit gives
// nullopt. "#FF8000" becomes 1, 128 / 255 (about 0.502) and 0.
std::optional<Color> colorFromHex(std::string_view hex) {
    if (hex.empty() || hex.front() != '#' || (hex.size() != 7 && hex.size() != 9)) {
        return std::nullopt;
    }
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        c = char(std::tolower(static_cast<unsigned char>(c)));
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    // Alpha starts at 1, so a six-digit colour is opaque; with eight digits the loop's fourth pass
    // overwrites it.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = nibble(hex[i + 1]), lo = i + 2 < hex.size() ? nibble(hex[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        v[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    return Color{v[0], v[1], v[2], v[3]};
}

// Scales red, green and blue by f and leaves alpha alone: 0.8 with f 0.5 gives 0.4. Nothing is
// clamped, so f should lie between 0 and 1.
Color darker(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

}  // namespace bw::ads_internal
