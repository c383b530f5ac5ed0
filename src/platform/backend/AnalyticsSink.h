#pragma once
// Where analytics events go once a service has accepted them: a writer thread turns each
// into one JSON line (see AnalyticsRecord.h), appends it to the events file and hands it to
// the collector upload, when there is one.
//
// Contract:
// - submit() is safe from any thread and only queues the record, so logging costs the frame
//   a few microseconds; formatting and file I/O happen on the writer thread.
// - Each line is appended with a single write() of the whole line on a file opened with
//   O_APPEND: a crash leaves whole lines only, and several processes may share the file.
// - An events file that cannot be opened or written is reported once per failure streak
//   (naming the path) and retried with the next events; the game carries on. Lines that could
//   not be written meanwhile (a full disk) are kept, up to maxPending, and go in first once it
//   can be written, which is said once.
// - If the writer falls behind by maxPending events, newer events are dropped with one
//   warning line until it catches up.
// - The events file is bounded: past maxFileBytes it is rotated, keeping keepOldFiles old ones.
// - flush() waits until everything submitted before the call has been written and handed on.
// - shutdown() (also run by the destructor) writes what is queued and joins; events
//   submitted afterwards are dropped.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/AnalyticsRecord.h"

namespace bw {

struct AnalyticsSinkOptions {
    std::string filePath;  // the events file; empty = no file
    // Called on the writer thread with each formatted line (no newline), after the file write.
    std::function<void(const std::string& line)> forward;
    std::size_t maxPending = 100000;
    // Once the events file reaches this size it becomes <file>.1 (the older ones move up to
    // <file>.<keepOldFiles>, the oldest is removed) and a new one is started.
    std::size_t maxFileBytes = 4 * 1024 * 1024;
    int keepOldFiles = 3;
};

class AnalyticsSink {
  public:
    explicit AnalyticsSink(AnalyticsSinkOptions options);
    ~AnalyticsSink();
    AnalyticsSink(const AnalyticsSink&) = delete;
    AnalyticsSink& operator=(const AnalyticsSink&) = delete;

    void submit(AnalyticsRecord record);
    void flush();
    void shutdown();

    const std::string& filePath() const { return options_.filePath; }
    std::uint64_t linesWritten() const;   // lines that reached the file
    std::uint64_t eventsDropped() const;  // refused because the writer was behind or stopped

  private:
    void run();
    bool writeLine(const std::string& line);  // false when the write failed
    std::uint64_t writeUnwritten();           // lines written of those kept out
    void keepUnwritten(const std::string& line);
    bool ensureOpen();
    void rotateIfFull();

    AnalyticsSinkOptions options_;
    int fd_ = -1;
    bool openFailed_ = false;
    bool writeFailed_ = false;
    std::deque<std::string> unwritten_;  // writer thread only: lines kept out by a failure
    std::uint64_t unwrittenLost_ = 0;    // beyond the bound, during this failure streak

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<AnalyticsRecord> pending_;
    std::uint64_t submitted_ = 0;
    std::uint64_t handled_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t dropped_ = 0;
    bool behindWarned_ = false;
    bool writerWaiting_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the members above exist
};

}  // namespace bw
