/*
 * Works out banner sizes from the current screen and prints them for logs. The adaptive size reads
 * the screen once, so width, height and orientation agree.
 */
#include "platform/ads_sdk/AdSize.h"

#include <algorithm>
#include <cmath>

#include "platform/ads_sdk/AdsScreen.h"

namespace bw {

AdSize AdSize::currentOrientationAnchoredAdaptive(int width) {
    AdsScreenSize screen = adsScreenSize();
    int w = width == FullWidth ? screen.width : std::max(1, width);
    int cap = std::max(50, int(std::floor(screen.height * 0.15)));
    // Height is width / 6.4 held between 50 and the cap: 480 gives 75, while 1280 gives 200, cut
    // to 90. The cap is at least 50 because std::clamp needs ordered bounds.
    int h = std::clamp(int(std::lround(w / 6.4)), 50, std::min(90, cap));
    AdSize s{w, h, Type::AnchoredAdaptive};
    s.orientation = screen.width >= screen.height ? Orientation::Landscape : Orientation::Portrait;
    return s;
}

std::string AdSize::toString() const {
    std::string dims = std::to_string(width) + "x" + std::to_string(height);
    if (type == Type::Standard) return dims;
    return "adaptive " + dims +
           (orientation == Orientation::Landscape ? " landscape" : " portrait");
}

}  // namespace bw
