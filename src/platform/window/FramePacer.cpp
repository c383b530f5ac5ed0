#include "platform/window/FramePacer.h"

#include <algorithm>
#include <thread>

namespace bw {

int paceRate(const PaceRequest& r) {
    if (r.fixedStep > 0 || r.maxFps < 0) return 0;
    if (r.paced) {
        int fps = r.maxFps > 0 ? r.maxFps : r.displayRate;
        if (r.sceneFrameRate > 0) fps = std::min(fps, r.sceneFrameRate);
        if (r.vsyncHolds && fps >= r.displayRate) return 0;  // the display paces already
        return fps;
    }
    return r.vsync ? 0 : r.sceneFrameRate;
}

double FramePacer::wait(int fps) {
    if (fps <= 0) return 0;
    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    Clock::time_point now = Clock::now();
    deadline_ += period;
    // A frame that ran late starts the chain again from now rather than hurrying the next ones.
    if (deadline_ < now - period) deadline_ = now;
    if (deadline_ <= now + std::chrono::microseconds(300)) return 0;
    std::this_thread::sleep_until(deadline_);
    return std::chrono::duration<double, std::milli>(Clock::now() - now).count();
}

}  // namespace bw
