#pragma once
// BUSWAY_FRAME_PROFILE=1: the window waits for the GPU after each part of a frame and logs,
// every 120 frames, where the time went (slower frames, truer split), and the start-up
// milestones with the memory in use. Off, it costs nothing.
#include <cstdint>
#include <string>

namespace bw {

class FrameProfile {
  public:
    enum Part { Scene, Interface, Swap, Rest };

    FrameProfile();
    bool on() const { return on_; }
    double sinceStartMs() const;
    // "start-up: WHAT at T ms, rss N MB (peak M MB)".
    void milestone(const char* what) const;
    void beginFrames();  // the parts are counted from here
    // Ends a part of the frame: waits for the GPU and adds the time since the last mark.
    void mark(Part part);
    // Every 120th frame, the mean of each part over the last 120 frames, with the scene's draws.
    void report(long frame, int drawCalls, bool shadowKept, double uiPixels, int uiVertices);

  private:
    bool on_ = false;
    uint64_t start_ = 0, from_ = 0;
    double parts_[4] = {0, 0, 0, 0};
};

// "rss N MB (peak M MB)", from /proc/self/status.
std::string residentMemory();

}  // namespace bw
