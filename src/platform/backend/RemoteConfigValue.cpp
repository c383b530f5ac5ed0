/*
 * Turns stored configuration text into numbers and truth values, and numbers back into text. Each
 * conversion starts from a trimmed view and leaves the stored text unchanged, so one value can be
 * read as several types. Text that does not fit the requested type gives 0 or false, with no error
 * reported.
 */
#include "platform/backend/RemoteConfigValue.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/core/Trim.h"

namespace bw {

namespace {

// from_chars refuses a leading '+', which people do write in configuration.
std::string_view withoutPlus(std::string_view text) {
    // "+5" becomes "5", but "+-5" keeps its plus and is therefore refused instead of being read as
    // -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

}  // namespace

ConfigValue::ConfigValue(std::string text, ConfigValueSource source)
    : text_(std::move(text)), source_(source) {}

double ConfigValue::asDouble() const {
    const std::string_view text = withoutPlus(trim(text_));
    if (text.empty()) return 0.0;
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be consumed: "12abc" gives 0 even though parsing found 12.
    if (ec != std::errc() || end != text.data() + text.size()) return 0.0;
    return value;
}

std::int64_t ConfigValue::asLong() const {
    const std::string_view text = withoutPlus(trim(text_));
    if (text.empty()) return 0;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing "1.5" stops at the point, so the result is 0, not 1.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

bool ConfigValue::asBool() const {
    static constexpr std::array<std::string_view, 6> kTrue = {"1", "true", "t", "yes", "y", "on"};
    const std::string_view text = trim(text_);
    // The longest accepted word has four letters, so longer text is refused before a lowercase
    // copy is built.
    if (text.size() > 4) return false;
    std::string lower;
    for (char c : text)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (auto word : kTrue) {
        if (lower == word) return true;
    }
    return false;
}

std::string canonicalNumberText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buffer.data(), end);
}

}  // namespace bw
