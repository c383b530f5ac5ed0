#pragma once
// White space off both ends of a text: one definition for every reader that takes words and
// numbers out of a line (remote configuration values, HTTP headers, key bindings, settings).
#include <string_view>

namespace bw {

// The C locale's white space (what std::isspace answers true for).
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// text without white space at either end; a view into text.
constexpr std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

}  // namespace bw
