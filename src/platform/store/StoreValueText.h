#pragma once
// The one rule for turning typed text (a script's set-pref, `busway prefs set`) into a stored
// value, so both store the same thing or refuse it with the same words.
#include <string>

#include "platform/store/Store.h"

namespace bw {

// kind is "int", "float", "string", or "" to choose: a whole number is an int, another number
// a float, anything else a string. A number that does not fit its kind (99999999999 as an
// int, 1e39 or 1e-50 as a float) is refused, saying why ("'99999999999' does not fit a
// 32-bit integer").
[[nodiscard]] Result<StoreValue> storeValueFromText(const std::string& text,
                                                    const std::string& kind);

}  // namespace bw
