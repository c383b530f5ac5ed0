/*
 * Checks in which order BackgroundWorker runs its tasks, what shutdown does with queued ones and
 * how a throwing task is handled. Tasks leave numbers in a Journal, which the test reads after
 * waiting or after shutdown().
 */
#include "platform/backend/BackgroundWorker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "BackendTestSupport.h"
#include "platform/core/Log.h"

namespace bw {
namespace {

// Written by tasks on the worker thread and read by the test, so both sides lock and get() returns
// a copy. Tests declare it before the worker, so it is destroyed after it.
struct Journal {
    std::mutex mutex;
    std::vector<int> order;
    void add(int n) {
        std::lock_guard lock(mutex);
        order.push_back(n);
    }
    std::vector<int> get() {
        std::lock_guard lock(mutex);
        return order;
    }
};

TEST(BackgroundWorker, RunsReadyTasksInOrderAndDelayedOnesWhenDue) {
    Journal journal;
    BackgroundWorker worker("test-worker");
    // Posted first but due last, so the result 1, 2, 3 shows that a delayed task does not hold up
    // ready ones.
    worker.post([&] { journal.add(3); }, 0.05);
    worker.post([&] { journal.add(1); });
    worker.post([&] { journal.add(2); });
    ASSERT_TRUE(test::pumpUntil([&] { return journal.get().size() == 3; }));
    EXPECT_EQ(journal.get(), (std::vector<int>{1, 2, 3}));
}

TEST(BackgroundWorker, ShutdownRunsEverythingQueuedIncludingDelayed) {
    Journal journal;
    BackgroundWorker worker("test-worker");
    // With a delay of 60 s this task can be in the journal only if shutdown() runs it early.
    worker.post([&] { journal.add(2); }, 60.0);
    worker.post([&] {
        journal.add(1);
        worker.post([&] { journal.add(3); });  // posted from the worker while stopping
    });
    worker.shutdown();
    auto ran = journal.get();
    // Sorted because the test asks only that each task ran once, not whether 2 came before 3.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(BackgroundWorker, AfterShutdownTasksRunOnTheCaller) {
    BackgroundWorker worker("test-worker");
    worker.shutdown();
    std::thread::id ranOn;
    worker.post([&] { ranOn = std::this_thread::get_id(); });
    // Read right after post() without waiting, so the task must have finished inside that call.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(BackgroundWorker, ATaskThatThrowsIsLoggedAndTheWorkerGoesOn) {
    LogCapture log;
    Journal journal;
    BackgroundWorker worker("test-worker");
    worker.post([] { throw std::runtime_error("disk on fire"); });
    worker.post([&] { journal.add(1); });
    worker.shutdown();
    EXPECT_EQ(journal.get(), (std::vector<int>{1}));
    EXPECT_EQ(log.count("disk on fire"), 1);
}

}  // namespace
}  // namespace bw
