// A log line is one line, whatever outside text it carries.
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bw {
namespace {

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
}  // namespace bw
