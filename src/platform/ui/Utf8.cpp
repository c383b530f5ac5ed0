/*
 * Reads and writes UTF-8 text one character at a time. decode is the base for length,
 * nextBoundary, prevBoundary and sanitize: all of them step by the byte length it reports, so they
 * agree on where characters start even in damaged text.
 */
#include "platform/ui/Utf8.h"

namespace bw::utf8 {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

char32_t decode(std::string_view s, size_t i, size_t& len) {
    // Stays 1 on every failure, so callers always move forward and a bad sequence is retried from
    // its second byte.
    len = 1;
    if (i >= s.size()) return 0;
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return c;
    size_t need = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (need == 0 || i + need > s.size()) return kReplacement;
    // Keeps the payload bits of the lead byte: shifting by 2, 3 or 4 leaves masks 0x1F, 0x0F and
    // 0x07.
    char32_t cp = c & (0x7F >> need);
    for (size_t k = 1; k < need; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if (!continuation(d)) return kReplacement;
        cp = (cp << 6) | (d & 0x3F);
    }
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms and surrogates: C0 80 would give 0, below the 0x80 minimum for two
    // bytes.
    if (cp < kMin[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    len = need;
    return cp;
}

void append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

size_t length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i = nextBoundary(s, i))
        ++n;
    return n;
}

size_t nextBoundary(std::string_view s, size_t i) {
    if (i >= s.size()) return s.size();
    size_t len = 1;
    decode(s, i, len);
    return i + len;
}

size_t prevBoundary(std::string_view s, size_t i) {
    if (i == 0) return 0;
    if (i > s.size()) return s.size();
    // Step back over at most three continuation bytes, then check that the lead byte found
    // really spans up to i; otherwise the byte before i stands alone.
    size_t start = i - 1;
    for (int k = 0; k < 3 && start > 0 && continuation(static_cast<unsigned char>(s[start])); ++k) {
        --start;
    }
    size_t len = 1;
    decode(s, start, len);
    // For 'a' followed by a stray 0x80 and i = 2, start falls to 0 but decodes to one byte, so the
    // answer is 1.
    return start + len == i ? start : i - 1;
}

std::string sanitize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        char32_t cp = decode(s, i, len);
        append(out, cp);
        i += len;
    }
    return out;
}

}  // namespace bw::utf8
