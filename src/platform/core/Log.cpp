/*
 * Sends each log line to stderr, an optional file, a bounded history and the live captures, all in
 * one locked step, so these see lines from different threads in the same order. The sinks are one
 * process-wide object, and its mutex also guards the lines inside every capture. That mutex is not
 * recursive, so code holding it must not log or call another function here that locks.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>

namespace bw {

struct LogCapture::State {
    std::vector<LogLine> lines;
};

namespace {

// Once the history is full, each new line pushes out the oldest one, so searches over it miss
// lines older than the last 20000.
constexpr size_t kRecentLimit = 20000;

struct LogSinks {
    std::mutex mutex;
    FILE* file = nullptr;
    bool toStderr = true;
    bool debugToStderr = true;
    std::deque<LogLine> recent;
    std::vector<LogCapture::State*> captures;
};

LogSinks& sinks() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogSinks s;
    return s;
}

const char* levelTag(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Debug:
            return "debug";
    }
    return "info";
}

}  // namespace

void logLine(LogLevel level, std::string_view text) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    // The debug switch affects stderr alone; the file, history and captures below still get the
    // line. The precision in %.*s is needed because a string_view may lack a terminating null.
    if (s.toStderr && (level != LogLevel::Debug || s.debugToStderr))
        std::fprintf(stderr, "[%s] %.*s\n", levelTag(level), int(text.size()), text.data());
    if (s.file) {
        std::fprintf(s.file, "[%s] %.*s\n", levelTag(level), int(text.size()), text.data());
        std::fflush(s.file);
    }
    s.recent.push_back({level, std::string(text)});
    if (s.recent.size() > kRecentLimit) s.recent.pop_front();
    for (auto* capture : s.captures)
        capture->lines.push_back({level, std::string(text)});
}

void logDebug(std::string_view text) {
    logLine(LogLevel::Debug, text);
}
void logInfo(std::string_view text) {
    logLine(LogLevel::Info, text);
}
void logWarning(std::string_view text) {
    logLine(LogLevel::Warning, text);
}
void logError(std::string_view text) {
    logLine(LogLevel::Error, text);
}

bool openLogFile(const std::string& path, bool earlierLines) {
    FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        // Logged before the lock is taken, since logLine takes the same mutex. A log file that was
        // already open stays in use.
        logError("log: cannot open log file " + path);
        return false;
    }
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = f;
    // The history is written under the lock that installed the file, so no new line can slip in
    // ahead of it or be written twice.
    if (earlierLines) {
        for (const auto& line : s.recent)
            std::fprintf(f, "[%s] %s\n", levelTag(line.level), line.text.c_str());
        std::fflush(f);
    }
    return true;
}

void closeLogFile() {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void setLogToStderr(bool on) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

void setDebugLogToStderr(bool on) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.debugToStderr = on;
}

std::vector<LogLine> recentLogLines() {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    return {s.recent.begin(), s.recent.end()};
}

bool logContains(std::string_view text) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    return std::any_of(s.recent.begin(), s.recent.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

LogCapture::LogCapture() : state_(new State) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(state_);
}

LogCapture::~LogCapture() {
    auto& s = sinks();
    {
        std::lock_guard lock(s.mutex);
        // Unregistering under the lock comes before the delete: logLine writes through this
        // pointer while it holds the mutex, and afterwards can no longer reach it.
        std::erase(s.captures, state_);
    }
    delete state_;
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(sinks().mutex);
    return state_->lines;
}

bool LogCapture::contains(std::string_view text) const {
    // Takes no lock of its own, because count locks the mutex.
    return count(text) > 0;
}

int LogCapture::count(std::string_view text) const {
    std::lock_guard lock(sinks().mutex);
    // Counts lines, not occurrences: a line holding text twice adds one.
    return int(std::count_if(state_->lines.begin(), state_->lines.end(), [&](const LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

int LogCapture::countExact(std::string_view text) const {
    std::lock_guard lock(sinks().mutex);
    return int(std::count_if(state_->lines.begin(), state_->lines.end(),
                             [&](const LogLine& l) { return l.text == text; }));
}

void LogCapture::clear() {
    std::lock_guard lock(sinks().mutex);
    state_->lines.clear();
}

}  // namespace bw
