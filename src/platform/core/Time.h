#pragma once
// Game time. Time is counted in integer ticks (flicks: 1/705,600,000 s, which divides every
// common frame rate exactly), so that a 2 s wait at 60 frames per second ends after exactly
// 120 frames instead of drifting by a frame as summed floats do.
#include <cstdint>

namespace bw {

using Ticks = int64_t;
inline constexpr Ticks kTicksPerSecond = 705'600'000;

constexpr Ticks secondsToTicks(double s) {
    double t = s * double(kTicksPerSecond);
    return Ticks(t >= 0 ? t + 0.5 : t - 0.5);
}
constexpr double ticksToSeconds(Ticks t) {
    return double(t) / double(kTicksPerSecond);
}

inline constexpr Ticks kFixedStep = kTicksPerSecond / 60;  // the physics step, 1/60 s

// The clock of one world. The frame loop advances it; game code reads it through Time.
struct Clock {
    Ticks scaledNow = 0;    // scaled time since start
    Ticks realNow = 0;      // unscaled time since start
    Ticks scaledDelta = 0;  // this frame's scaled delta
    Ticks realDelta = 0;    // this frame's unscaled delta
    Ticks fixedAccumulator = 0;
    float timeScale = 1.0f;
    bool held = false;          // scaled time and the sound stand still (Time::setHeld)
    bool gameTimeHeld = false;  // scaled time alone stands still (Time::setGameTimeHeld)
    int64_t frameCount = 0;
    int targetFrameRate = -1;  // -1: as fast as the display or the runner allows

    void advance(Ticks realFrameDelta);  // one frame's worth of time
};

// Read-and-set access to the current world's clock, for game code.
namespace Time {
float timeScale();
void setTimeScale(float scale);  // negative values are taken as 0
// Held, scaled time stands still whatever the time scale (which is kept as it is), and the
// sound pauses: for what covers the whole game, such as a full-screen ad over a level.
bool held();
void setHeld(bool held);
// Game time alone held, the same way, while the sound plays on: for a pause panel, whose own
// buttons still click. Independent of setHeld; either stops scaled time.
bool gameTimeHeld();
void setGameTimeHeld(bool held);
float deltaTime();  // scaled seconds of this frame
float unscaledDeltaTime();
float fixedDeltaTime();
double time();                  // scaled seconds since start
double unscaledTime();          // real seconds since start
double realtimeSinceStartup();  // same as unscaledTime
int64_t frameCount();
int targetFrameRate();
void setTargetFrameRate(int fps);
}  // namespace Time

}  // namespace bw
