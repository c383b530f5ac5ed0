#pragma once
// How the program asks a window front end to run (platform/window, through ModuleHooks).
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace bw {

class FrameLog;

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // Frames no faster than the display refreshes (or the world's target frame rate), also
    // where vsync does not hold them back, as under a virtual display.
    bool paced = false;
    // The pace's rate: 0 the display's refresh rate, N frames a second, -1 no cap at all (for
    // benchmarks). The world's target frame rate, when lower, holds too.
    int maxFps = 0;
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
    FrameLog* frameLog = nullptr;     // set: a line per frame (platform/core/FrameLog.h)
    // Shown the moment the window opens, before the renderers are built: the start-up
    // screen's background and its empty loading bar, so the window is never blank.
    Color firstFrameColor{0.078f, 0.196f, 0.290f, 1};
    Color firstFrameBarColor{0.043f, 0.118f, 0.173f, 1};
    // The 3-D scene's resolution against the window's (0.5 to 1; the interface stays sharp),
    // and the sun's shadow map in texels a side (a power of two, 256 to 4096).
    float renderScale = 1;
    int shadowMapSize = 1024;
    // Samples a pixel of the 3-D scene's multisampling (0: off), as far as the driver goes,
    // and the full-screen edge smoothing: Auto smooths on a graphics card and not on a
    // software rasterizer, where the pass costs most of a frame (the program's settings ask
    // for Auto).
    enum class Smoothing { Off, On, Auto };
    int msaa = 0;
    Smoothing smoothEdges = Smoothing::Off;
    // The set-up the first frame does not need (loading the first scene), run once that frame
    // is on the screen and before the renderers are built. A result ends the run with that
    // exit code before any frame of the world; none goes on.
    std::function<std::optional<int>()> setUp;
};

}  // namespace bw
