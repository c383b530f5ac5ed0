/*
 * Turns JSON text into a value or into an error with a position. The text first passes a depth
 * check that scans bytes without building anything, then goes to the library, whose exceptions are
 * caught and reworded. The depth check and the search for an out-of-range number share one scanner
 * that steps over strings, and both report byte offsets that become a line and column.
 */
#include "platform/core/JsonText.h"

namespace bw {

std::string jsonLineColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

namespace {

// Calls visit(i) for every byte of text that stands outside a string (quotes included), until
// visit returns true; returns that byte's offset, or npos.
template <class Visit>
std::size_t findOutsideStrings(std::string_view text, Visit visit) {
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (visit(i)) {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

Status checkJsonDepth(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    const std::size_t tooDeep = findOutsideStrings(text, [&](std::size_t i) {
        const char c = text[i];
        // With maxDepth 1, the text [[ stops at offset 1, where depth becomes 2, and is reported
        // as column 2.
        if (c == '[' || c == '{') return ++depth > maxDepth;
        // Without the test for zero, a stray closing bracket would wrap the unsigned depth to a
        // huge value. Mismatched pairs are left to the parser.
        if ((c == ']' || c == '}') && depth > 0) --depth;
        return false;
    });
    if (tooDeep == std::string_view::npos) return {};
    return Error{"nesting deeper than " + std::to_string(maxDepth) + " levels at " +
                 jsonLineColumn(text, tooDeep)};
}

std::size_t outOfRangeNumberOffset(std::string_view text, std::string_view libraryMessage) {
    const auto open = libraryMessage.find('\'');
    const auto close = libraryMessage.rfind('\'');
    // Covers no quote, a single quote (both searches find the same one) and an empty pair.
    if (open == std::string_view::npos || close <= open + 1) return std::string_view::npos;
    const std::string_view number = libraryMessage.substr(open + 1, close - open - 1);
    auto partOfNumber = [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    };
    return findOutsideStrings(text, [&](std::size_t i) {
        // The number must stand alone: 1e400 is not matched inside 11e400 or 1e4001, because the
        // byte before or after it is still part of a number.
        return text.substr(i).starts_with(number) && (i == 0 || !partOfNumber(text[i - 1])) &&
               (i + number.size() == text.size() || !partOfNumber(text[i + number.size()]));
    });
}

Result<nlohmann::json> parseJsonText(std::string_view text, std::size_t maxDepth) {
    if (auto depth = checkJsonDepth(text, maxDepth); !depth) return depth.failure();
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        std::string msg = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 7: ..." -> the part
        // after the bracketed id, with our own position (the library's counts from 1 past).
        if (auto p = msg.find(": "); p != std::string::npos) msg.erase(0, p + 2);
        // e.byte counts from 1, so an error at byte 7 is offset 6, shown as column 7. Zero is kept
        // as it is, since subtracting would wrap.
        return Error{jsonLineColumn(text, e.byte == 0 ? 0 : e.byte - 1) + ": " + msg};
    } catch (const nlohmann::json::exception& e) {
        // Out-of-range numbers ("number overflow parsing '1e400'") and the like.
        std::string msg = e.what();
        if (auto p = msg.find("] "); p != std::string::npos) msg.erase(0, p + 2);
        const std::size_t at = outOfRangeNumberOffset(text, msg);
        return Error{at == std::string_view::npos ? msg : jsonLineColumn(text, at) + ": " + msg};
    }
}

}  // namespace bw
