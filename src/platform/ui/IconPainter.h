#pragma once
// The game's own icons, painted in code as white shapes on transparent pixels (an Image's
// colour tints them): cockpit and menu symbols and a few plain shapes for panels.
//   play pause stop home settings restart close check plus minus back arrow-left arrow-right
//   arrow-up arrow-down horn indicator-left indicator-right headlight hazard door brake gas
//   steering-wheel camera music sound sound-off coin star lock cart fuel map bus info gift
//   video trophy heart user clock pin flag
//   circle ring rounded white gradient
// A PNG of the same name in assets/icons takes the place of a painted icon.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

struct IconImage {
    int size = 0;               // square, size x size pixels
    std::vector<uint8_t> rgba;  // white, coverage in alpha
};

// Paints the icon at the given size; false when there is no icon of that name.
bool paintIcon(std::string_view name, int size, IconImage& out);
std::vector<std::string> iconNames();

}  // namespace bw
