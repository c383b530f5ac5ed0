#include "platform/core/MainThreadQueue.h"

namespace bw {

void MainThreadQueue::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(task));
}

int MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    // Tasks posted while draining wait for the next frame, so a task that reposts itself
    // cannot starve the frame.
    for (auto& task : batch)
        task();
    return static_cast<int>(batch.size());
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

MainThreadQueue& mainThreadQueue() {
    static MainThreadQueue queue;
    return queue;
}

}  // namespace bw
