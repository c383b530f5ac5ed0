/*
 * Turns typed text into an int32, float or string value, or into an error saying why not. With no
 * kind given, the shape of the text picks one: whole numbers first, then other numbers, then
 * string. Shape and range are judged separately, so a number picked by its shape can still be
 * refused by its reader.
 */
#include "platform/store/StoreValueText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace bw {

namespace {

bool looksWhole(const std::string& s) {
    size_t i = s.starts_with('-') || s.starts_with('+') ? 1 : 0;
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

// Decimal numbers only: no hex floats, no "inf" or "nan", no leading blanks.
bool looksNumeric(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s) {
        bool ok =
            (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
        if (!ok) return false;
    }
    char* end = nullptr;
    errno = 0;
    std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

Result<StoreValue> readInt(const std::string& s) {
    // from_chars accepts a leading minus but not a plus, so "+7" is parsed as "7".
    std::string digits = s.starts_with('+') ? s.substr(1) : s;
    int32_t v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec == std::errc::result_out_of_range)
        return Error{"'" + s + "' does not fit a 32-bit integer"};
    // Parsing stops at the first character that does not fit, so "12abc" is caught by p falling
    // short of the end.
    if (ec != std::errc() || p != digits.data() + digits.size() || digits.empty()) {
        return Error{"'" + s + "' is not a 32-bit integer"};
    }
    return StoreValue(v);
}

Result<StoreValue> readFloat(const std::string& s) {
    if (!looksNumeric(s)) return Error{"'" + s + "' is not a number"};
    double d = std::strtod(s.c_str(), nullptr);
    const double maxF = double(std::numeric_limits<float>::max());
    const double minF = double(std::numeric_limits<float>::denorm_min());
    // Checked as a double, before narrowing: 1e39 is finite here but beyond float. Zero is exempt
    // from the lower bound.
    if (!std::isfinite(d) || std::fabs(d) > maxF || (d != 0 && std::fabs(d) < minF)) {
        return Error{"'" + s + "' does not fit a 32-bit float"};
    }
    return StoreValue(float(d));
}

}  // namespace

Result<StoreValue> storeValueFromText(const std::string& text, const std::string& kind) {
    std::string k = kind;
    // "99999999999" counts as int and is refused, not widened to float; empty text becomes a
    // string.
    if (k.empty()) k = looksWhole(text) ? "int" : looksNumeric(text) ? "float" : "string";
    if (k == "int") return readInt(text);
    if (k == "float") return readFloat(text);
    if (k == "string") return StoreValue(text);
    return Error{"unknown kind '" + kind + "' (int, float or string)"};
}

}  // namespace bw
