#pragma once
// What the window benchmarks share: the frame times they collect, summed up the same way.
#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

namespace bw::bench {

// The value at fraction p of the sorted times (0.5 the median, 1 the largest), the nearest
// sample to that rank.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// The time from one frame's end to the next, kept once the first `warmup` frames are past.
class FrameTimer {
  public:
    FrameTimer(int warmup, std::vector<double>& frameMs) : warmup_(warmup), frameMs_(frameMs) {}
    void frameDone() {
        auto now = std::chrono::steady_clock::now();
        if (++frames_ > warmup_)
            frameMs_.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }

  private:
    int warmup_, frames_ = 0;
    std::vector<double>& frameMs_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The mean frame as the iteration's time.
inline void reportFrameTimes(benchmark::State& state, const std::vector<double>& frameMs) {
    double total = 0;
    for (double ms : frameMs)
        total += ms;
    state.SetIterationTime(total / 1000.0 / double(std::max<size_t>(1, frameMs.size())));
}
// Median, p95 and the worst frame as counters.
inline void reportFramePercentiles(benchmark::State& state, const std::vector<double>& frameMs) {
    state.counters["median_ms"] = percentile(frameMs, 0.5);
    state.counters["p95_ms"] = percentile(frameMs, 0.95);
    state.counters["max_ms"] = percentile(frameMs, 1.0);
}

}  // namespace bw::bench
