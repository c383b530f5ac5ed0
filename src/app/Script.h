#pragma once
// Automation scripts (docs/scripts.md): one command per line, words split on white space,
// "double quotes" around words with spaces, # starts a comment line.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace bw {

struct ScriptLine {
    int line = 0;
    std::string command;
    std::vector<std::string> args;
};

struct Script {
    std::string file;
    std::vector<ScriptLine> lines;
};

// Splits one line into words; fails on an unclosed quote.
[[nodiscard]] Result<std::vector<std::string>> splitScriptWords(const std::string& line);
// Reads and checks a whole script: every command known, every argument count and number
// right. Errors are "FILE:LINE: why".
[[nodiscard]] Result<Script> parseScript(const std::string& file, const std::string& text);
[[nodiscard]] Result<Script> loadScript(const std::string& file);

}  // namespace bw
