#pragma once
// The screen the ads lay themselves out on, in pixels: the window's size (headless runs keep
// the default 1280 x 720).
namespace bw {

struct AdsScreenSize {
    int width = 1280;
    int height = 720;
};

AdsScreenSize adsScreenSize();

}  // namespace bw
