#pragma once
// The engine's log: debug, information, warning and error lines.
// Every line goes to stderr (unless muted) and to the log file once one is opened; tests
// capture lines with LogCapture. Debug lines (the game's own chatter) always reach the file
// and the captures, and stderr only while debug lines are let through to it (a window run
// without --verbose keeps them out of the player's terminal). Safe to call from any thread.
// One log for the process, not one per world: stderr and the data directory's log file are
// the process's, and worker threads log with no world in hand.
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

// What a line holds once written: control characters (a newline, a terminal's escape) are
// written as \n, \r, \t or \xHH, so outside text in a line can neither break it into two nor
// repaint the terminal; everything else, UTF-8 and backslashes included, is unchanged. The log
// applies it to every line (the file, stderr, captures and expect-log alike).
std::string escapeLogText(std::string_view text);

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
