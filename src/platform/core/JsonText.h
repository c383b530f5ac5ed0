#pragma once
// Reading JSON that comes from outside the program (files, servers) without letting it crash
// us: every error the library can raise comes back as text, and nesting is bounded before the
// library sees the text, so nothing later (describing a value, copying or dumping it) can run
// out of stack.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace bw {

// No file or answer of ours nests anywhere near this deep; a value that does is hostile.
constexpr std::size_t kMaxJsonDepth = 64;

// Fails, saying where, when a list or object in text nests deeper than maxDepth ("nesting
// deeper than 64 levels at line 1, column 65"). Strings are skipped, so brackets in texts do
// not count.
[[nodiscard]] Status checkJsonDepth(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

// The value text holds; otherwise the reason with a line and column where the library gives
// one, or where the number stands for one out of range ("line 1, column 7: syntax error ...",
// "line 1, column 12: number overflow parsing '1e400'"), never an exception.
[[nodiscard]] Result<nlohmann::json> parseJsonText(std::string_view text,
                                                   std::size_t maxDepth = kMaxJsonDepth);

// "line L, column C" of a byte offset, for messages.
std::string jsonLineColumn(std::string_view text, std::size_t byte);

// The library names a number it cannot hold by its text alone ("number overflow parsing
// '1e400'"), with no position: the byte offset of that number in text, outside strings, or
// npos when the message names none or it is not found.
std::size_t outOfRangeNumberOffset(std::string_view text, std::string_view libraryMessage);

}  // namespace bw
