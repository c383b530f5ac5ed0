#pragma once
// Completions from worker threads (HTTP, file writes) are posted here and run on the main
// thread at the start of the next frame, before physics. post() is safe from any thread.
#include <functional>
#include <mutex>
#include <vector>

namespace bw {

class MainThreadQueue {
  public:
    void post(std::function<void()> task);  // any thread
    int drain();                            // main thread: runs what was posted, returns how many
    bool empty() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

MainThreadQueue& mainThreadQueue();  // the process's queue, drained by the frame loop

}  // namespace bw
