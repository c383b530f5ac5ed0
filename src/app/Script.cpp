#include "app/Script.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/ScriptCommands.h"

namespace bw {

std::optional<std::vector<std::string>> splitScriptWords(const std::string& line,
                                                         std::string& error) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size()) break;
        std::string word;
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
            if (!closed) {
                error = "unclosed quote";
                return std::nullopt;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<Script> parseScript(const std::string& file, const std::string& text,
                                  std::string& error) {
    Script script;
    script.file = file;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        size_t first = raw.find_first_not_of(" \t\r");
        if (first == std::string::npos || raw[first] == '#') continue;
        std::string why;
        auto words = splitScriptWords(raw, why);
        auto where = file + ":" + std::to_string(lineNo) + ": ";
        if (!words) {
            error = where + why;
            return std::nullopt;
        }
        if (words->empty()) continue;
        ScriptLine line{lineNo, words->front(), {words->begin() + 1, words->end()}};
        const ScriptCommand* cmd = findScriptCommand(line.command);
        if (!cmd) {
            error = where + "unknown command '" + line.command + "'";
            return std::nullopt;
        }
        int n = int(line.args.size());
        if (n < cmd->minArgs || n > cmd->maxArgs) {
            error = where + "usage: " + cmd->usage;
            return std::nullopt;
        }
        script.lines.push_back(std::move(line));
    }
    return script;
}

std::optional<Script> loadScript(const std::string& file, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = file + ": is a folder, not a script";
        return std::nullopt;
    }
    if (auto size = std::filesystem::file_size(file, ec); !ec && size > (16u << 20)) {
        error = file + ": larger than 16 MiB, not a script";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot open the script";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = file + ": cannot read the script";
        return std::nullopt;
    }
    return parseScript(file, ss.str(), error);
}

}  // namespace bw
