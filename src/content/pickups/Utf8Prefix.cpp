/*
 * Counts and cuts UTF-8 text at the first byte of each character, so the two functions agree on
 * where a character begins.
 */
#include "content/pickups/Utf8Prefix.h"

namespace bw {

namespace {

bool continuation(char c) {
    // Bytes of the form 10xxxxxx continue a character that has already begun.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

size_t utf8Length(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if (!continuation(c)) ++n;
    return n;
}

std::string utf8Prefix(std::string_view s, size_t n) {
    size_t i = 0, seen = 0;
    for (; i < s.size(); ++i) {
        if (!continuation(s[i])) {
            // Stops at the next character's first byte, which keeps the later bytes of the last
            // one: a two-byte letter followed by "!" with n = 1 returns 2 bytes.
            if (seen == n) break;
            ++seen;
        }
    }
    return std::string(s.substr(0, i));
}

}  // namespace bw
