/*
 * Runs posted tasks one at a time on a single thread. post() puts a task into ready_, or into
 * delayed_ keyed by its due time; run() moves due tasks over and runs the front one with the lock
 * released. mutex_ guards both queues and both flags: stopping_ asks the thread to drain, exited_
 * says it will take nothing more.
 */
#include "platform/backend/BackgroundWorker.h"

#include <pthread.h>

#include <exception>

#include "platform/core/Log.h"

namespace bw {

BackgroundWorker::BackgroundWorker(std::string name)
    : name_(std::move(name)), thread_([this] { run(); }) {
    // Linux refuses thread names longer than 15 characters, so an uncut long name would leave the
    // thread without it.
    std::string shortName = name_.substr(0, 15);
    pthread_setname_np(thread_.native_handle(), shortName.c_str());
}

BackgroundWorker::~BackgroundWorker() {
    shutdown();
}

void BackgroundWorker::post(std::function<void()> task, double delaySeconds) {
    {
        std::lock_guard lock(mutex_);
        if (!exited_) {
            // Once stopping, a delay would be ignored anyway, so the task joins the ready queue,
            // which the thread still drains before it exits.
            if (delaySeconds > 0.0 && !stopping_) {
                auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(delaySeconds));
                delayed_.emplace(due, std::move(task));
            } else {
                ready_.push_back(std::move(task));
            }
            wake_.notify_one();
            return;
        }
    }
    // Runs after the lock is released, so the task may itself call post() without deadlocking.
    runGuarded(task);
}

void BackgroundWorker::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_one();
    }
    // After the first join the thread is no longer joinable, which makes a repeated shutdown
    // harmless. A thread cannot join itself, hence the second test.
    if (thread_.joinable() && !isWorkerThread()) thread_.join();
}

bool BackgroundWorker::isWorkerThread() const {
    return std::this_thread::get_id() == thread_.get_id();
}

void BackgroundWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto now = Clock::now();
        // The map is sorted by due time, so the loop can stop at the first task not yet due: with
        // tasks due at 2 s and 5 s, only the first moves at 3 s. When stopping, all of them move.
        while (!delayed_.empty() && (stopping_ || delayed_.begin()->first <= now)) {
            ready_.push_back(std::move(delayed_.begin()->second));
            delayed_.erase(delayed_.begin());
        }
        if (!ready_.empty()) {
            auto task = std::move(ready_.front());
            ready_.pop_front();
            lock.unlock();
            runGuarded(task);
            lock.lock();
            continue;
        }
        // Reached only with ready_ empty, and stopping_ has emptied delayed_ above, so no task is
        // left behind.
        if (stopping_) break;
        if (delayed_.empty()) {
            wake_.wait(lock);
        } else {
            // A new post wakes the thread early, and the loop then works out the earliest due time
            // afresh. Spurious wake-ups are harmless for the same reason.
            wake_.wait_until(lock, delayed_.begin()->first);
        }
    }
    // Set while the lock is still held: a concurrent post() either queued its task before the last
    // check or sees the flag and runs the task itself.
    exited_ = true;
}

// An exception leaving the thread function would end the whole process, so everything is caught
// here.
void BackgroundWorker::runGuarded(std::function<void()>& task) {
    try {
        if (task) task();
    } catch (const std::exception& e) {
        logError("backend worker " + name_ + ": task failed: " + e.what());
    } catch (...) {
        logError("backend worker " + name_ + ": task failed with an unknown exception");
    }
}

}  // namespace bw
