// The store's two costs that the frame loop sees: a write (every frame, from game code) and
// a flush (once a second at most, and at scene changes).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace {

// Steady state: the key exists and is already dirty, as for a value written every frame.
void BM_SetIntSameKey(benchmark::State& state) {
    auto s = bw::Store::inMemory();
    std::string key = "stats.distance.metres";
    int32_t v = 0;
    for (auto _ : state) {
        s->setInt(key, ++v);
    }
    benchmark::DoNotOptimize(s->getInt(key));
}
BENCHMARK(BM_SetIntSameKey);

// Writes spread over 1,000 existing keys, each turning clean keys dirty; the in-memory flush
// that cleans them again every 1,000 writes is counted in.
void BM_SetIntAcrossKeys(benchmark::State& state) {
    auto s = bw::Store::inMemory();
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i)
        keys.push_back("route." + std::to_string(i) + ".best");
    for (const auto& k : keys)
        s->setInt(k, 0);
    s->flush();
    size_t i = 0;
    int32_t v = 0;
    for (auto _ : state) {
        s->setInt(keys[i], ++v);
        if (++i == keys.size()) {
            i = 0;
            s->flush();
        }
    }
    benchmark::DoNotOptimize(s->dirtyCount());
}
BENCHMARK(BM_SetIntAcrossKeys);

void BM_SetStringSameKey(benchmark::State& state) {
    auto s = bw::Store::inMemory();
    std::string key = "profile.name";
    std::string values[2] = {"Ana from the depot", "Bruno on route 12"};
    size_t i = 0;
    for (auto _ : state) {
        s->setString(key, values[i ^= 1]);
    }
    benchmark::DoNotOptimize(s->getString(key));
}
BENCHMARK(BM_SetStringSameKey);

// 1,000 dirty keys of mixed kinds committed to a real file in one transaction.
void BM_Flush1000DirtyKeys(benchmark::State& state) {
    bw::setLogToStderr(false);
    std::string dir = (std::filesystem::temp_directory_path() / "busway-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    {
        auto opened = bw::Store::open(dir);
        if (!opened) {
            state.SkipWithError(opened.error().c_str());
            return;
        }
        std::unique_ptr<bw::Store> s = std::move(opened).value();
        std::vector<std::string> keys;
        for (int i = 0; i < 1000; ++i)
            keys.push_back("bench." + std::to_string(i));
        int32_t round = 0;
        for (auto _ : state) {
            state.PauseTiming();
            ++round;
            for (size_t i = 0; i < keys.size(); ++i) {
                switch (i % 3) {
                    case 0:
                        s->setInt(keys[i], round);
                        break;
                    case 1:
                        s->setFloat(keys[i], float(round) * 0.5f);
                        break;
                    default:
                        s->setString(keys[i], "value " + std::to_string(round));
                        break;
                }
            }
            state.ResumeTiming();
            if (!s->flush()) state.SkipWithError("flush failed");
        }
    }
    std::filesystem::remove_all(dir);
    bw::setLogToStderr(true);
}
BENCHMARK(BM_Flush1000DirtyKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
