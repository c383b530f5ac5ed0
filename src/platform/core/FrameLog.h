#pragma once
// The frame log (`--frame-log FILE`): one line per frame, written by the front end that runs
// the frames (window or headless), read by tools/frame-report.py. The lines are
//
//   # busway frame log: frame real_s interval_ms update_ms physics_ms render_ms present_ms wait_ms
//   1 0.1213 121.300 80.112 0.000 9.871 3.402 0.000
//   # mark driving
//   # first frame shown at 48.2 ms
//
// interval is the whole frame, present to present (headless: frame start to frame start);
// update, physics and render are the world's phases (FramePhases); present is the buffer swap,
// where a software rasterizer finishes drawing; wait is the frame limiter's sleep. Nothing
// waits for the GPU between phases, so the phases sum to less than the interval when the
// GPU's work overlaps them. "# mark TEXT" lines come from the script command
// `frame-log-mark TEXT`, so a report can take the frames after a point of a run.
#include <cstdio>
#include <string>

#include "platform/core/Result.h"

namespace bw {

struct FrameRecord {
    long frame = 0;
    double realSeconds = 0;  // since the front end started
    double intervalMs = 0;
    double updateMs = 0, physicsMs = 0, renderMs = 0, presentMs = 0, waitMs = 0;
};

class FrameLog {
  public:
    FrameLog() = default;
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // Truncates or creates path and writes the header.
    [[nodiscard]] Status open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    void record(const FrameRecord& r);
    void mark(const std::string& text);
    // "# TEXT at T ms": a moment of the start-up, written through at once so that a watcher
    // of the file sees it when it happens (the benchmark's time to the first frame).
    void note(const std::string& text, double ms);
    void close();

    // The log of the running front end, or null: the one `frame-log-mark` writes to.
    static FrameLog* active();
    static void setActive(FrameLog* log);

  private:
    std::FILE* file_ = nullptr;
};

// The script command `frame-log-mark TEXT...` (a no-op without a frame log).
void registerFrameLogScriptCommands();

}  // namespace bw
