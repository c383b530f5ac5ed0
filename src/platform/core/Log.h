#pragma once
// The engine's log: debug, information, warning and error lines.
// Every line goes to stderr (unless muted) and to the log file once one is opened; tests
// capture lines with LogCapture. Debug lines (the game's own chatter) always reach the file
// and the captures, and stderr only while debug lines are let through to it (a window run
// without --verbose keeps them out of the player's terminal). Safe to call from any thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

enum class LogLevel { Info, Warning, Error, Debug };

struct LogLine {
    LogLevel level;
    std::string text;
};

void logDebug(std::string_view text);    // one debug line
void logInfo(std::string_view text);     // one information line
void logWarning(std::string_view text);  // one warning line
void logError(std::string_view text);    // one error line
void logLine(LogLevel level, std::string_view text);

// Appends to the file; false (and an error line) when it cannot. With earlierLines, the lines
// logged so far in this run are written first (up to the recent-lines limit).
bool openLogFile(const std::string& path, bool earlierLines = false);
void closeLogFile();
void setLogToStderr(bool on);       // on by default
void setDebugLogToStderr(bool on);  // debug lines on stderr too; on by default

// Every line logged since the start of the run, for scripts' expect-log; bounded.
std::vector<LogLine> recentLogLines();
bool logContains(std::string_view text);  // some line since the start contains text

// Records every line logged while it lives (all threads); nests.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    bool contains(std::string_view text) const;   // some line contains text
    int count(std::string_view text) const;       // lines containing text
    int countExact(std::string_view text) const;  // lines equal to text
    void clear();

    struct State;

  private:
    State* state_;
};

}  // namespace bw
