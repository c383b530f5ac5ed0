#pragma once
// The window front end: an SDL2 window with an OpenGL 3.3 context that runs a world frame by
// frame, drawing its scene and interface, playing its audio and feeding it input.
#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace bw {

class World;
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
};

// Whether a window can be opened here; why says what is missing when not.
bool displayAvailable(std::string* why);

// Opens the window (resizable), installs world.hooks().render and loops: window and input
// events, interface input, world.frame with the real elapsed time (at most 0.1 s a frame; or
// the fixed step), audio, then afterFrame (false stops). Closing the window or Alt+F4 quits.
// Returns 0 on a normal end, 1 when the window or its GL context cannot be made (the reason is
// logged).
int runWindow(World& world, const WindowOptions& opts, std::function<bool()> afterFrame);

// Also writes the next frame drawn to a PNG at path; done (if given) runs right after, in that
// frame, with whether it worked, so a caller can note what the frame showed. F12 in the window
// does the same into the current directory.
void requestScreenshot(std::string path, std::function<void(bool written)> done = nullptr);

// True while runWindow runs (so a script can tell a windowed run from a headless one).
bool windowRunning();

// The script command `screenshot FILE`: the next frame drawn goes to FILE (a PNG). In a
// headless run there is nothing drawn; the command says so in one line and goes on.
void registerWindowScriptCommands();

// Writes tightly packed RGBA pixels, top row first, as a PNG; false with why on failure.
bool writePng(const std::string& path, int width, int height, const unsigned char* rgba,
              std::string& error);

}  // namespace bw
