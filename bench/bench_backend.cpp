// Main-thread cost of analytics logging while the events file is being written: the frame
// loop logs from gameplay code, so one event must cost well under 20 microseconds.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/AnalyticsSink.h"
#include "platform/backend/AnalyticsWire.h"
#include "platform/backend/EventAnalytics.h"
#include "platform/backend/GameAnalytics.h"
#include "platform/core/Log.h"

namespace {

class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "busway-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    std::string file(const char* name) const {
        return (std::filesystem::path(path_) / name).string();
    }

  private:
    std::string path_;
};

// Lets the writer catch up now and then, outside the timed part, so that the figure is the
// cost of a normal call and not of the "writer behind, event dropped" path.
constexpr int kFlushEvery = 1024;

void reportSink(benchmark::State& state, const bw::AnalyticsSink& sink) {
    state.counters["lines_written"] = static_cast<double>(sink.linesWritten());
    state.counters["dropped"] = static_cast<double>(sink.eventsDropped());
}

void BM_LogEventTwoParamsWithFileSink(benchmark::State& state) {
    bw::setLogToStderr(false);
    ScratchDir dir;
    bw::AnalyticsSink sink({dir.file("analytics.jsonl"), {}, 100000});
    bw::EventAnalytics analytics(sink);
    analytics.setAnalyticsCollectionEnabled(true);
    const bw::AnalyticsParams params = {{"12", "1"}, {"mode", "1"}};
    int n = 0;
    for (auto _ : state) {
        analytics.logEvent("Level Complete: ", params);
        if (++n % kFlushEvery == 0) {
            state.PauseTiming();
            sink.flush();
            state.ResumeTiming();
        }
    }
    sink.flush();
    reportSink(state, sink);
}
BENCHMARK(BM_LogEventTwoParamsWithFileSink);

void BM_GameAnalyticsAdEventWithFileSink(benchmark::State& state) {
    bw::setLogToStderr(false);
    ScratchDir dir;
    bw::AnalyticsSink sink({dir.file("analytics.jsonl"), {}, 100000});
    bw::GameAnalytics game(sink);
    game.initialize();
    int n = 0;
    for (auto _ : state) {
        game.addAdEvent(bw::GameAdAction::Show, bw::GameAdType::Interstitial, "Admob",
                        "<InterStitial>");
        if (++n % kFlushEvery == 0) {
            state.PauseTiming();
            sink.flush();
            state.ResumeTiming();
        }
    }
    sink.flush();
    reportSink(state, sink);
}
BENCHMARK(BM_GameAnalyticsAdEventWithFileSink);

// Logging and waiting until the line is on disk: what the writer thread costs per event.
void BM_EventWrittenEndToEnd(benchmark::State& state) {
    bw::setLogToStderr(false);
    ScratchDir dir;
    bw::AnalyticsSink sink({dir.file("analytics.jsonl"), {}, 100000});
    bw::EventAnalytics analytics(sink);
    analytics.setAnalyticsCollectionEnabled(true);
    const bw::AnalyticsParams params = {{"12", "1"}, {"mode", "1"}};
    for (auto _ : state) {
        analytics.logEvent("Level Complete: ", params);
        sink.flush();
    }
    reportSink(state, sink);
}
BENCHMARK(BM_EventWrittenEndToEnd);

}  // namespace

// Putting one batch of waiting events into the collector's format (on the upload's side, not
// the frame's): the PostHog and Measurement Protocol bodies read each line back first.
void BM_EncodeUploadBatch(benchmark::State& state) {
    const auto format = static_cast<bw::AnalyticsFormat>(state.range(0));
    bw::AnalyticsWire wire({format, "http://127.0.0.1:9/mp/collect?measurement_id=G-1", "key",
                            "5f0c2a8e-3b7d-4c1e-9a6f-2d4b8e1c7a90", [] { return 1.7e9; }});
    std::vector<std::string> lines;
    const std::size_t count = std::min<std::size_t>(100, wire.maxEvents());
    for (std::size_t i = 0; i < count; ++i) {
        bw::AnalyticsRecord record;
        record.time = 1.7e9 - static_cast<double>(i);
        record.session = "1700000000-0badcafe";
        record.service = "firebase";
        record.name = "Level Complete: ";
        record.params = {{"3", "1"}, {"adValue.Value = 120000", "Formate = AppOpen, AdId = x"}};
        lines.push_back(bw::formatAnalyticsLine(record));
    }
    for (auto _ : state) {
        auto batch = wire.encode(lines);
        benchmark::DoNotOptimize(batch.request.body.data());
    }
    state.SetLabel(std::string(bw::analyticsFormatName(format)));
    state.counters["events_per_batch"] = static_cast<double>(count);
    state.counters["time_per_event"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EncodeUploadBatch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
