/*
 * Advances a world's clock by one frame and gives game code plain functions over the clock of the
 * current world. Real time always moves on; scaled time follows the time scale and stops while
 * either hold is set.
 */
#include "platform/core/Time.h"

#include <cmath>

#include "platform/core/World.h"

namespace bw {

void Clock::advance(Ticks realFrameDelta) {
    realDelta = realFrameDelta;
    // At scale 1 the integer delta is kept untouched; otherwise it is rounded to a whole tick:
    // 11,760,000 ticks (1/60 s) at 0.5 give 5,880,000.
    scaledDelta = held || gameTimeHeld ? 0
                  : timeScale == 1.0f
                      ? realFrameDelta
                      : Ticks(std::llround(double(realFrameDelta) * double(timeScale)));
    realNow += realDelta;
    scaledNow += scaledDelta;
    // Fed with scaled time, so it does not grow during a hold.
    fixedAccumulator += scaledDelta;
    ++frameCount;
}

namespace {
Clock& clock() {
    static Clock detached;  // used only when no world exists (tools, some tests)
    World* w = World::current();
    return w ? w->clock() : detached;
}
}  // namespace

namespace Time {
float timeScale() {
    return clock().timeScale;
}
void setTimeScale(float scale) {
    // Written as "scale > 0" so that NaN becomes 0 as well.
    clock().timeScale = scale > 0 ? scale : 0.0f;
}
bool held() {
    return clock().held;
}
void setHeld(bool held) {
    clock().held = held;
}
bool gameTimeHeld() {
    return clock().gameTimeHeld;
}
void setGameTimeHeld(bool held) {
    clock().gameTimeHeld = held;
}
float deltaTime() {
    return float(ticksToSeconds(clock().scaledDelta));
}
float unscaledDeltaTime() {
    return float(ticksToSeconds(clock().realDelta));
}
float fixedDeltaTime() {
    return float(ticksToSeconds(kFixedStep));
}
double time() {
    return ticksToSeconds(clock().scaledNow);
}
double unscaledTime() {
    return ticksToSeconds(clock().realNow);
}
double realtimeSinceStartup() {
    return unscaledTime();
}
int64_t frameCount() {
    return clock().frameCount;
}
int targetFrameRate() {
    return clock().targetFrameRate;
}
void setTargetFrameRate(int fps) {
    clock().targetFrameRate = fps;
}
}  // namespace Time

}  // namespace bw
