#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

#include "RunBusway.h"

namespace bw::test {
namespace {

struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    std::array<int, 3> at(int x, int y) const {
        const unsigned char* p = &rgba[size_t(y * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

Png readPng(const std::string& path) {
    Png png;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &png.w, &png.h, &n, 4);
    if (data) {
        png.rgba.assign(data, data + size_t(png.w) * png.h * 4);
        stbi_image_free(data);
    }
    return png;
}

// In the window: banners at their slots, the countdown panel, a test interstitial and a rewarded
// ad appear and close; the script saves a screenshot of each.
TEST(WindowAds, BannersCountdownAndFullScreenAdsAreDrawnAndClose) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display (tools/test.sh runs this under xvfb-run)";
    TempDir dir;
    std::ifstream in(std::string(BUSWAY_SOURCE_DIR) + "/tests/ads/scripts/ad_window.txt");
    std::string script((std::istreambuf_iterator<char>(in)), {});
    std::string shots = std::string(BUSWAY_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(shots);
    script = std::regex_replace(script, std::regex("SHOTS"), shots);
    std::string config = dir.file("settings.toml", "[ads]\ndebug_mode = true\n");
    auto r =
        runBusway("--scene ad-trial --data-dir " + quoteArg(dir.str() + "/data") + " --config " +
                  quoteArg(config) + " --script " + quoteArg(dir.file("s.txt", script)));
    ASSERT_EQ(r.exitCode, 0) << r.output;

    Png banners = readPng(shots + "/ads-banners.png");
    Png countdown = readPng(shots + "/ads-countdown.png");
    Png interstitial = readPng(shots + "/ads-interstitial.png");
    Png rewarded = readPng(shots + "/ads-rewarded.png");
    Png after = readPng(shots + "/ads-after.png");
    for (const Png* p : {&banners, &countdown, &interstitial, &rewarded, &after}) {
        ASSERT_EQ(p->w, 1280);
        ASSERT_EQ(p->h, 720);
    }
    // The bottom-centre banner slot shows the test creative's blue; the trial screen is dark.
    auto slot = banners.at(640, 700);
    EXPECT_GT(slot[2], 150) << "a banner sits in the bottom slot";
    // The countdown dims the screen around its panel.
    EXPECT_LT(countdown.at(100, 100)[0] + countdown.at(100, 100)[1],
              banners.at(100, 100)[0] + banners.at(100, 100)[1] + 1);
    // Full-screen ads cover the trial buttons, and are gone again afterwards.
    EXPECT_NE(interstitial.at(640, 186), banners.at(640, 186));
    EXPECT_NE(rewarded.at(640, 186), banners.at(640, 186));
    EXPECT_EQ(after.at(640, 186), banners.at(640, 186));
    EXPECT_NE(r.output.find("Interstitial ad 0 full screen content closed."), std::string::npos);
    EXPECT_NE(r.output.find("Rewarded ad full screen content closed."), std::string::npos);
}

}  // namespace
}  // namespace bw::test
