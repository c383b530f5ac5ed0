/*
 * Splits a frame's wall time into parts with one running timestamp, from_: each mark charges the
 * time since the previous mark to its part and moves the stamp on. Marks therefore have to follow
 * the order of the work, with beginFrames called just before the first frame so that set-up time
 * is not charged to it. The sums build up until report logs their means and clears them.
 */
#include "platform/window/FrameProfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/core/Log.h"

namespace bw {

namespace {

double msBetween(uint64_t a, uint64_t b) {
    return double(b - a) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

}  // namespace

std::string residentMemory() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return "rss unknown";
    char line[256];
    long rss = 0, peak = 0;
    while (std::fgets(line, sizeof line, f)) {
        // A line that does not match leaves the variable alone, so a value once found survives the
        // later lines. The kernel counts in kB: 204800 is logged as 200 MB.
        std::sscanf(line, "VmRSS: %ld", &rss);
        std::sscanf(line, "VmHWM: %ld", &peak);
    }
    std::fclose(f);
    return "rss " + std::to_string(rss / 1024) + " MB (peak " + std::to_string(peak / 1024) +
           " MB)";
}

FrameProfile::FrameProfile() {
    const char* v = std::getenv("BUSWAY_FRAME_PROFILE");
    on_ = v && std::string_view(v) == "1";
    start_ = from_ = SDL_GetPerformanceCounter();
}

double FrameProfile::sinceStartMs() const {
    return msBetween(start_, SDL_GetPerformanceCounter());
}

void FrameProfile::milestone(const char* what) const {
    if (!on_) return;
    logInfo("start-up: " + std::string(what) + " at " + std::to_string(sinceStartMs()) + " ms, " +
            residentMemory());
}

void FrameProfile::beginFrames() {
    from_ = SDL_GetPerformanceCounter();
}

void FrameProfile::mark(Part part) {
    if (!on_) return;
    // GL calls mostly queue work; without this wait the GPU's time would be charged to a later
    // part.
    glFinish();
    uint64_t t = SDL_GetPerformanceCounter();
    parts_[part] += msBetween(from_, t);
    from_ = t;
}

void FrameProfile::report(long frame, int drawCalls, bool shadowKept, double uiPixels,
                          int uiVertices) {
    if (!on_ || frame % 120 != 0) return;
    char line[256];
    std::snprintf(line, sizeof line,
                  "frame profile (ms per frame): scene %.2f (%d draws, shadow map %s), "
                  "interface %.2f (%.0fk px, %d vertices), swap %.2f, rest %.2f",
                  parts_[Scene] / 120, drawCalls, shadowKept ? "kept" : "drawn",
                  parts_[Interface] / 120, uiPixels / 1000, uiVertices, parts_[Swap] / 120,
                  parts_[Rest] / 120);
    logInfo(line);
    // Dividing by 120 gives a mean only because each span starts from zero.
    std::fill(std::begin(parts_), std::end(parts_), 0.0);
}

}  // namespace bw
