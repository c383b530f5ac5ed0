#pragma once
// Rich text: <b>...</b>, <i>...</i> (kept, drawn upright), <color=#rrggbb[aa]> or
// <color=name>...</color> and <size=N>...</size>, nested. A tag that is malformed or unknown
// is shown as written, so a typo in a scene is visible instead of swallowing text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace bw {

struct TextStyle {
    Color color;
    float size = 24;
    bool bold = false;
    bool operator==(const TextStyle&) const = default;
};

struct StyledRun {
    std::string text;
    TextStyle style;
};

// Splits text into runs of one style. With rich off, the whole text is one run.
std::vector<StyledRun> parseRichText(std::string_view text, const TextStyle& base, bool rich);
// "#rrggbb", "#rrggbbaa" or a colour name (red, white, ...); false when not a colour.
bool parseColorValue(std::string_view value, Color& out);

}  // namespace bw
