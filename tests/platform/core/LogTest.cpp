// Debug lines: always in the log file and the captures, on stderr only while let through.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace bw::test {
namespace {

// Opens the file anew on each call, so it sees only what the logger has already flushed. A missing
// file reads as empty text.
std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Log, DebugLinesReachStderrOnlyWhileLetThroughAndTheFileAlways) {
    // The debug level appears with the switch off and on; the other levels run with it off, to
    // show that it does not hold them back.
    struct Case {
        bool debugToStderr;
        LogLevel level;
        const char* tag;
        bool onStderr;
    } cases[] = {
        {false, LogLevel::Debug, "[debug]", false}, {true, LogLevel::Debug, "[debug]", true},
        {false, LogLevel::Info, "[info]", true},    {false, LogLevel::Warning, "[warning]", true},
        {false, LogLevel::Error, "[error]", true},
    };
    auto path = std::filesystem::temp_directory_path() / "busway-logtest.log";
    // The name is fixed, so lines left by an earlier run are removed before they can match.
    std::filesystem::remove(path);
    ASSERT_TRUE(openLogFile(path.string()));
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives each case its own text, so a search of the file cannot find the line
        // of an earlier case.
        std::string text = "Coin Workied " + std::to_string(n++);
        setDebugLogToStderr(c.debugToStderr);
        LogCapture capture;
        testing::internal::CaptureStderr();
        logLine(c.level, text);
        std::fflush(stderr);
        std::string err = testing::internal::GetCapturedStderr();
        std::string line = std::string(c.tag) + " " + text + "\n";
        EXPECT_EQ(err == line, c.onStderr) << line << "stderr: " << err;
        EXPECT_NE(fileText(path).find(line), std::string::npos) << line;
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, c.level);
        EXPECT_EQ(capture.lines()[0].text, text) << "the text is kept as it is";
        EXPECT_TRUE(logContains(text)) << "scripts' expect-log sees it";
    }
    // The switch and the log file outlive this test, so both are put back for the tests after it.
    setDebugLogToStderr(true);
    closeLogFile();
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace bw::test
