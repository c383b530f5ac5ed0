#pragma once
// How the program asks a window front end to run (platform/window, through ModuleHooks).
#include <string>

namespace bw {

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // Frames no faster than the display refreshes (or the world's target frame rate), also
    // where vsync does not hold them back, as under a virtual display.
    bool paced = false;
    // > 0: every frame advances the world by this many seconds, whatever time passed, and
    // frames follow each other as fast as they are drawn (deterministic test runs).
    double fixedStep = 0;
    std::string screenshotPath;  // set: write a PNG of frame `frames` (1 when frames < 1), exit 0
    int frames = -1;             // stop after this many frames (-1: no limit)
    double seconds = -1;         // stop after this much real time (-1: no limit)
    std::string title = "Busway";
    std::string screenshotDir = ".";  // where F12 writes busway-DATE_TIME.png
    bool audio = true;                // false: no sound device is opened
    bool stats = false;               // the frame-time overlay (F3 toggles it)
};

}  // namespace bw
