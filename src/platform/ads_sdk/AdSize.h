#pragma once
// Banner sizes. Sizes are in density-independent units; on the desktop one unit is one pixel.
#include <string>

namespace bw {

struct AdSize {
    enum class Type { Standard, AnchoredAdaptive };
    enum class Orientation { Landscape, Portrait };

    int width = 0;
    int height = 0;
    Type type = Type::Standard;
    Orientation orientation = Orientation::Landscape;  // adaptive sizes only

    // Asks an adaptive size for the whole width of the screen.
    static constexpr int FullWidth = -1;

    static AdSize banner() { return {320, 50}; }
    static AdSize mediumRectangle() { return {300, 250}; }
    static AdSize iabBanner() { return {468, 60}; }
    static AdSize leaderboard() { return {728, 90}; }
    // The anchored adaptive banner for the screen's current orientation: the given width
    // (FullWidth: the screen's), a height between 50 and 90 that never takes more than 15 % of
    // the screen's height.
    static AdSize currentOrientationAnchoredAdaptive(int width);

    bool operator==(const AdSize&) const = default;
    std::string toString() const;  // "320x50", "adaptive 1280x90 landscape"
};

}  // namespace bw
