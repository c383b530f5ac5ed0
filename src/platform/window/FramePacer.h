#pragma once
// Holds the window's frames to a rate: the display's (or the settings' cap), the scene's own
// lower one (an idle menu), or none. Frames keep to a deadline a period after the last one,
// not to a sleep of what a frame left over, so the rate holds on average where sleeps come
// back late.
#include <chrono>

namespace bw {

struct PaceRequest {
    double fixedStep = 0;     // a fixed step runs as fast as it can
    int maxFps = 0;           // the settings' cap: 0 the display's rate, below 0 no limit
    bool paced = true;        // the frame limiter is on
    bool vsync = false;       // vsync asked for
    bool vsyncHolds = false;  // and it really holds frames to the display
    int sceneFrameRate = 0;   // the scene's own target (0: none)
    int displayRate = 60;
};

// The frames per second to hold a frame to; 0: no limit.
int paceRate(const PaceRequest& r);

class FramePacer {
  public:
    // Sleeps until the frame's deadline at fps (no sleep at 0) and returns the milliseconds
    // slept.
    double wait(int fps);

  private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline_ = Clock::now();
};

}  // namespace bw
