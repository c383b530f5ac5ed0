#pragma once
// One background thread that runs tasks in the order they were posted; a task may ask to
// wait a while first (retry back-off). Blocking work (network, files) goes here so the frame
// loop never waits on it.
//
// Contract:
// - post() is safe from any thread, including from a task running on the worker.
// - Tasks whose delay is due run before later-posted ones only by their due time; tasks
//   with equal due times keep posting order.
// - A task that throws is logged as an error; the worker carries on.
// - shutdown() runs everything still queued at once (delays ignored), then joins. It must
//   not be called from the worker itself. After shutdown, post() runs the task on the
//   calling thread straight away, so work handed in late (a cache write) is not lost.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace bw {

class BackgroundWorker {
  public:
    explicit BackgroundWorker(std::string name);  // name shows in debuggers (15 chars max)
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    void post(std::function<void()> task, double delaySeconds = 0.0);
    void shutdown();
    bool isWorkerThread() const;

  private:
    void run();
    void runGuarded(std::function<void()>& task);

    using Clock = std::chrono::steady_clock;

    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> ready_;
    std::multimap<Clock::time_point, std::function<void()>> delayed_;
    bool stopping_ = false;
    bool exited_ = false;
    std::thread thread_;  // last: starts once the members above exist
};

}  // namespace bw
