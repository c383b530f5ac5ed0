/*
 * Queues records from any thread and lets one writer thread format them, append them to a file and
 * pass them on. The mutex guards the queue, the counters and the flags; the descriptor and the
 * backlog of unwritten lines belong to the writer until it is joined. The writer takes the whole
 * queue at once, works on it unlocked, then publishes its counts, which is what a flush waits for.
 * A failed write closes the file, and later batches reopen it and clear the backlog first.
 */
#include "platform/backend/AnalyticsSink.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/PrivateFile.h"

namespace bw {

AnalyticsSink::AnalyticsSink(AnalyticsSinkOptions options)
    : options_(std::move(options)), thread_([this] { run(); }) {
    pthread_setname_np(thread_.native_handle(), "busway-events");
}

AnalyticsSink::~AnalyticsSink() {
    shutdown();
}

void AnalyticsSink::submit(AnalyticsRecord record) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock that sets it, so no record can slip in after the writer has
        // seen an empty queue and left.
        if (stopping_) {
            ++dropped_;
            return;
        }
        if (pending_.size() >= options_.maxPending) {
            ++dropped_;
            if (!behindWarned_) {
                behindWarned_ = true;
                logWarning("analytics: the event writer is " + std::to_string(options_.maxPending) +
                           " events behind; dropping new events until it catches up");
            }
            return;
        }
        pending_.push_back(std::move(record));
        ++submitted_;
        // A busy writer checks the queue again before it sleeps, so it needs no signal.
        wake = writerWaiting_;
    }
    if (wake) wake_.notify_one();
}

void AnalyticsSink::flush() {
    std::unique_lock lock(mutex_);
    // Refused records are not counted in submitted_, so this waits only for accepted ones, and not
    // for those that arrive later. With 7 accepted so far, it returns once handled_ reaches 7.
    const std::uint64_t target = submitted_;
    done_.wait(lock, [&] { return handled_ >= target; });
}

void AnalyticsSink::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Joining first makes the writer's own members readable here without the lock. A second call,
    // as from the destructor, finds nothing to join, close or report.
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (const auto left = unwritten_.size() + unwrittenLost_; left > 0) {
        logError("analytics: " + std::to_string(left) + " events never reached the events file " +
                 options_.filePath + " (it could not be written)");
        unwritten_.clear();
        unwrittenLost_ = 0;
    }
}

std::uint64_t AnalyticsSink::linesWritten() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::uint64_t AnalyticsSink::eventsDropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void AnalyticsSink::run() {
    std::vector<AnalyticsRecord> batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        writerWaiting_ = true;
        wake_.wait(lock, [&] { return !pending_.empty() || stopping_; });
        writerWaiting_ = false;
        // Stopping alone does not end the loop: what is still queued gets written first.
        if (pending_.empty() && stopping_) break;
        // The batch is empty here, so the swap leaves an empty queue and holds the lock only
        // briefly.
        batch.swap(pending_);
        lock.unlock();

        const bool haveFile = !options_.filePath.empty() && ensureOpen();
        // Lines a full disk kept out wait for room, in order, before the new ones.
        std::uint64_t written = haveFile ? writeUnwritten() : 0;
        for (const auto& record : batch) {
            std::string line = formatAnalyticsLine(record);
            line.push_back('\n');
            if (!options_.filePath.empty()) {
                // While older lines wait, new ones must join them, or they would overtake them in
                // the file.
                if (haveFile && fd_ >= 0 && unwritten_.empty() && writeLine(line)) {
                    ++written;
                } else {
                    keepUnwritten(line);
                }
            }
            line.pop_back();
            // The line goes on even when the file write failed or no file is set.
            if (options_.forward) options_.forward(line);
        }
        if (haveFile) rotateIfFull();
        const auto count = batch.size();
        batch.clear();

        lock.lock();
        // Counts every record taken, written or not, so a flush does not hang on a file that
        // fails.
        handled_ += count;
        written_ += written;
        if (pending_.empty()) behindWarned_ = false;
        done_.notify_all();
    }
}

std::uint64_t AnalyticsSink::writeUnwritten() {
    std::uint64_t written = 0;
    // A line leaves the backlog only after it is written whole; the first failure closes the
    // descriptor and ends the loop.
    while (!unwritten_.empty() && fd_ >= 0 && writeLine(unwritten_.front())) {
        unwritten_.pop_front();
        ++written;
    }
    return written;
}

void AnalyticsSink::keepUnwritten(const std::string& line) {
    unwritten_.push_back(line);
    if (unwritten_.size() > options_.maxPending) {
        // The oldest line gives way, unlike in submit(), where the newest is refused.
        unwritten_.pop_front();
        ++unwrittenLost_;
    }
}

bool AnalyticsSink::ensureOpen() {
    if (fd_ >= 0) return true;
    fd_ = openPrivateForAppend(options_.filePath);
    if (fd_ < 0) {
        if (!openFailed_) {
            openFailed_ = true;
            logError("analytics: cannot open events file " + options_.filePath + ": " +
                     std::strerror(errno));
        }
        return false;
    }
    if (openFailed_) logInfo("analytics: events file " + options_.filePath + " is writable again");
    openFailed_ = false;
    return true;
}

void AnalyticsSink::rotateIfFull() {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return;
    // Checked after a whole batch, so the file can pass the limit by what that batch added.
    if (static_cast<std::size_t>(info.st_size) < options_.maxFileBytes) return;
    ::close(fd_);
    // The next batch then opens a new file at the path; a descriptor left open would follow the
    // renamed one.
    fd_ = -1;
    const std::string& path = options_.filePath;
    std::error_code ec;
    const int keep = std::max(options_.keepOldFiles, 0);
    if (keep == 0) {
        std::filesystem::remove(path, ec);
        return;
    }
    std::filesystem::remove(path + "." + std::to_string(keep), ec);
    // Runs from the oldest down so that no rename overwrites a file still to be moved. With 3
    // kept: .3 is removed, .2 becomes .3, .1 becomes .2, then the current file becomes .1.
    for (int i = keep - 1; i >= 1; --i) {
        std::filesystem::rename(path + "." + std::to_string(i), path + "." + std::to_string(i + 1),
                                ec);
    }
    std::filesystem::rename(path, path + ".1", ec);
    if (ec) {
        logError("analytics: cannot rotate the events file " + path + ": " + ec.message());
    }
}

bool AnalyticsSink::writeLine(const std::string& line) {
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, left);
        // Interrupted by a signal before anything was written: just try again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!writeFailed_) {
                logError("analytics: writing events file " + options_.filePath +
                         " failed: " + std::strerror(errno));
            }
            writeFailed_ = true;
            // The line is kept and written whole later: the part that went in comes out
            // again, or it would run into that line as one damaged line.
            if (const std::size_t part = line.size() - left; part > 0) {
                struct stat info {};
                if (::fstat(fd_, &info) == 0 && info.st_size >= off_t(part))
                    (void)::ftruncate(fd_, info.st_size - off_t(part));
            }
            // Reopen with the next events: the file may have been moved or the disk freed.
            ::close(fd_);
            // Marks the file as closed, so the rest of this batch goes to the backlog and
            // ensureOpen() tries again with the next one.
            fd_ = -1;
            return false;
        }
        // Only a full disk splits a write; finish the line rather than leave half of it.
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (writeFailed_) {
        logInfo("analytics: events file " + options_.filePath + " is written again" +
                (unwrittenLost_ ? "; " + std::to_string(unwrittenLost_) +
                                      " events could not be kept for it meanwhile"
                                : std::string()));
        // The loss has just been reported, so shutdown() does not count it again.
        unwrittenLost_ = 0;
    }
    writeFailed_ = false;
    return true;
}

}  // namespace bw
