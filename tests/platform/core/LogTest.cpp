// Debug lines: always in the log file and the captures, on stderr only while let through.
// And a log line is one line, whatever outside text it carries.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace bw::test {
namespace {

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Log, DebugLinesReachStderrOnlyWhileLetThroughAndTheFileAlways) {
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
    std::filesystem::remove(path);
    ASSERT_TRUE(openLogFile(path.string()));
    int n = 0;
    for (const auto& c : cases) {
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
    setDebugLogToStderr(true);
    closeLogFile();
    std::filesystem::remove(path);
}

TEST(LogText, ControlCharactersAreEscapedAndOrdinaryTextIsLeftAsItIs) {
    const std::pair<std::string, std::string> cases[] = {
        {"store: opened /d/store.db (12 keys)", "store: opened /d/store.db (12 keys)"},
        {"Stra\xc3\x9f"
         "e \xe2\x86\x92 Ha\xc3\xaf"
         "ti",
         "Stra\xc3\x9f"
         "e \xe2\x86\x92 Ha\xc3\xaf"
         "ti"},
        {R"(a "quoted \n" backslash \ stays)", R"(a "quoted \n" backslash \ stays)"},
        {"key \"x\ny\" [error] forged", R"(key "x\ny" [error] forged)"},
        {"cr\rtab\tbell\a", R"(cr\rtab\tbell\x07)"},
        {"\x1b[2J\x1b[31mred", R"(\x1b[2J\x1b[31mred)"},
        {std::string("nul\0byte", 8), R"(nul\x00byte)"},
        {"del\x7f", R"(del\x7f)"},
    };
    for (const auto& [raw, written] : cases)
        EXPECT_EQ(escapeLogText(raw), written) << written;
}

// The forged line of a remote-configuration key that holds a newline: it stays inside the
// warning it came in, in the file, in captures and for a script's expect-log.
TEST(LogText, OutsideTextCannotForgeALineOfItsOwn) {
    const std::string file =
        (std::filesystem::path(::testing::TempDir()) / "busway-log-forge.log").string();
    std::filesystem::remove(file);
    ASSERT_TRUE(openLogFile(file));
    setLogToStderr(false);
    LogCapture log;
    logWarning("remote config: unknown key \"x\n[error] store: everything was deleted\"");
    setLogToStderr(true);
    closeLogFile();

    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              R"([warning] remote config: unknown key "x\n[error] store: everything was deleted")");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.count("\n"), 0);
    EXPECT_TRUE(logContains(R"(x\n[error] store)"));
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace bw::test
