/*
 * Turns the text of an automation script into a list of checked lines before any of it runs.
 * loadScript reads the file, parseScript goes through it line by line, and splitScriptWords cuts
 * each line into words. Commands are looked up in the script command registry, so they must be
 * registered before a script is parsed.
 */
#include "app/Script.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/ScriptCommands.h"

namespace bw {

Result<std::vector<std::string>> splitScriptWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // Counting the carriage return as white space lets files with Windows line ends through.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size()) break;
        std::string word;
        // A quote is special only at the start of a word: a"b c" gives the words a"b and c". An
        // empty pair of quotes gives an empty word.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) return Error{"unclosed quote"};
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

Result<Script> parseScript(const std::string& file, const std::string& text) {
    Script script;
    script.file = file;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        ++lineNo;
        size_t first = raw.find_first_not_of(" \t\r");
        if (first == std::string::npos || raw[first] == '#') continue;
        auto words = splitScriptWords(raw);
        auto where = file + ":" + std::to_string(lineNo) + ": ";
        if (!words) return Error{where + words.error()};
        if (words->empty()) continue;
        ScriptLine line{lineNo, words->front(), {words->begin() + 1, words->end()}};
        const ScriptCommand* cmd = findScriptCommand(line.command);
        if (!cmd) {
            return Error{where + "unknown command '" + line.command + "'"};
        }
        int n = int(line.args.size());
        // The count is settled here, which is why the commands can index their arguments without
        // checking.
        if (n < cmd->minArgs || n > cmd->maxArgs) {
            return Error{where + "usage: " + cmd->usage};
        }
        script.lines.push_back(std::move(line));
    }
    return script;
}

Result<Script> loadScript(const std::string& file) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on Linux, so it is refused by name first.
    if (std::filesystem::is_directory(file, ec)) {
        return Error{file + ": is a folder, not a script"};
    }
    // If the size cannot be read, this check is passed over and the opening below decides.
    if (auto size = std::filesystem::file_size(file, ec); !ec && size > (16u << 20)) {
        return Error{file + ": larger than 16 MiB, not a script"};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Error{file + ": cannot open the script"};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        return Error{file + ": cannot read the script"};
    }
    return parseScript(file, ss.str());
}

}  // namespace bw
