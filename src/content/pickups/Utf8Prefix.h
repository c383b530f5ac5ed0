#pragma once
// Letter-by-letter typing counts characters, not bytes, so a sentence with accents or
// symbols never shows half a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace bw {

size_t utf8Length(std::string_view s);                 // characters
std::string utf8Prefix(std::string_view s, size_t n);  // the first n characters

}  // namespace bw
