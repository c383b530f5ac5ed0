#pragma once
// UTF-8 helpers for text layout and editing. Invalid bytes decode as U+FFFD, one byte each,
// so that a damaged string still lays out and edits without splitting a character.
#include <string>
#include <string_view>

namespace bw::utf8 {

// Decodes the character at byte i; sets len to its length in bytes (at least 1).
char32_t decode(std::string_view s, size_t i, size_t& len);
void append(std::string& out, char32_t cp);
size_t length(std::string_view s);                  // in characters
size_t nextBoundary(std::string_view s, size_t i);  // start of the next character
size_t prevBoundary(std::string_view s, size_t i);  // start of the previous character
std::string sanitize(std::string_view s);           // invalid sequences replaced by U+FFFD

}  // namespace bw::utf8
