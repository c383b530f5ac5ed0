#pragma once
// Small builders for the interface objects the network draws with. Not for the game.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads_sdk/AdsScreen.h"
#include "platform/core/Widgets.h"

namespace bw::ads_internal {

struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
};

inline RectLayout stretch(float inset = 0) {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}};
}

Object* uiObject(Object* parent, const std::string& name, const RectLayout& rect);
Image* addImage(Object* o, Color color, float cornerRadius = 0);
Text* addText(Object* o, const std::string& text, float fontSize, Color color, bool bold = false,
              TextAlign align = TextAlign::MiddleCenter);
// A button with a label child named "Label".
Button* addButton(Object* o, const std::string& label, Color color, std::function<void()> onClick);

// "#rrggbb" or "#rrggbbaa"; nullopt for anything else.
std::optional<Color> colorFromHex(std::string_view hex);
Color darker(Color c, float factor);

}  // namespace bw::ads_internal
