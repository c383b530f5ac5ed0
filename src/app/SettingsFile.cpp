/*
 * Edits a TOML file as a list of text lines instead of writing out a parsed tree, so the lines it
 * does not touch keep their wording. One pass over the lines finds the section, its last non-blank
 * line and the key; then a line is replaced, inserted or appended. The joined text goes through
 * the TOML parser before the file is replaced, so a literal that breaks the syntax leaves the file
 * as it was.
 */
#include "app/SettingsFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <toml++/toml.h>

#include "platform/core/PrivateFile.h"
#include "platform/core/Trim.h"

namespace bw {

namespace {

std::string trimmed(const std::string& s) {
    return std::string(trim(s));
}

// Where a line's comment starts (npos for none), skipping '#' inside quoted strings.
size_t commentStart(const std::string& line) {
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quote) {
            // Backslash escapes exist only in double-quoted TOML strings: stepping over the
            // escaped character keeps \" from closing the string, while in single quotes a
            // backslash is plain text.
            if (c == '\\' && quote == '"')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '#') {
            return i;
        }
    }
    return std::string::npos;
}

// The section a header line opens ("window" for "[window]  # x"); empty when not a header.
std::string headerOf(const std::string& line) {
    std::string t = trimmed(line.substr(0, commentStart(line)));
    if (t.size() < 2 || t.front() != '[' || t[1] == '[' || t.back() != ']') return "";
    return trimmed(t.substr(1, t.size() - 2));
}

// The key a `key = value` line sets; empty for other lines.
std::string keyOf(const std::string& line) {
    std::string code = line.substr(0, commentStart(line));
    size_t eq = code.find('=');
    if (eq == std::string::npos) return "";
    std::string k = trimmed(code.substr(0, eq));
    if (k.size() >= 2 && k.front() == '"' && k.back() == '"') k = k.substr(1, k.size() - 2);
    return k;
}

// Expects a line that keyOf matched, so there is a '='. For "width = 1280  # px" the comment is at
// 14: with 720 the new text is 11 long, so 3 spaces hold it there; a nine-digit value makes 17, so
// the comment follows after 2.
std::string withValue(const std::string& line, const std::string& literal) {
    size_t eq = line.find('=');
    size_t comment = commentStart(line);
    std::string out = line.substr(0, eq) + "= " + literal;
    if (comment != std::string::npos) {
        // Keep the comment where it was when the new value still fits before it.
        size_t width = comment > out.size() ? comment - out.size() : 2;
        out += std::string(width, ' ') + line.substr(comment);
    }
    return out;
}

}  // namespace

Status writeSetting(const std::string& path, const std::string& key, const std::string& literal) {
    auto fail = [&](const std::string& why) -> Status { return Error{path + ": " + why}; };
    // Only the first dot splits: "a.b.c" is section a and name b.c.
    size_t dot = key.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == key.size())
        return fail("\"" + key + "\" is not a section.key");
    std::string section = key.substr(0, dot), name = key.substr(dot + 1);

    std::vector<std::string> lines;
    if (std::ifstream in(path); in) {
        std::stringstream all;
        all << in.rdbuf();
        std::string text = all.str();
        std::string line;
        std::istringstream split(text);
        while (std::getline(split, line))
            lines.push_back(line);
    }

    std::string current;
    long sectionStart = -1, lastInSection = -1, found = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (std::string h = headerOf(lines[i]); !h.empty()) {
            current = h;
            // The header counts as the section's last line, so a section with no keys gets the new
            // one right below it.
            if (h == section && sectionStart < 0) sectionStart = lastInSection = long(i);
            continue;
        }
        if (current != section) continue;
        // Blank lines do not count, so a new key lands before the gap: with [window] at 0, a key
        // at 1 and a blank at 2, it is inserted at 2.
        if (!trimmed(lines[i]).empty()) lastInSection = long(i);
        if (found < 0 && keyOf(lines[i]) == name) found = long(i);
    }
    std::string line = name + " = " + literal;
    if (found >= 0) {
        lines[size_t(found)] = withValue(lines[size_t(found)], literal);
    } else if (sectionStart >= 0) {
        lines.insert(lines.begin() + lastInSection + 1, line);
    } else {
        if (!lines.empty() && !trimmed(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(line);
    }

    // Every line gets a newline back, so a file that ended without one gains it.
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    try {
        (void)toml::parse(text, path);
    } catch (const toml::parse_error& e) {
        return fail("not changed: the result would not read as settings (" +
                    std::string(e.description()) + ")");
    }

    // The settings hold the analytics key: the player's alone, as the data folder is.
    if (auto saved = replacePrivateFile(path, text, {.tempSuffix = ".new"}); !saved) {
        return fail("not changed: " + saved.error());
    }
    return {};
}

}  // namespace bw
