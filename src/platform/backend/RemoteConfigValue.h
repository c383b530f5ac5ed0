#pragma once
// Remote configuration values. Every value is held as text, the way the server sends it;
// numbers and bools given as defaults or found in a server answer are turned into their
// canonical text first, so a value reads the same whichever source it came from.
//
// Canonical text: bools "true"/"false"; whole numbers in decimal ("5", "-12"); other
// numbers in the shortest form that reads back exactly ("1.5", "0.1", "1e+100"), which also
// writes a whole double such as 2.0 as "2".
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace bw {

enum class ConfigValueSource {
    Static,   // the key is unknown: empty text
    Default,  // from setDefaults
    Remote,   // from the activated server values
};

class ConfigValue {
  public:
    ConfigValue() = default;
    ConfigValue(std::string text, ConfigValueSource source);

    const std::string& asString() const { return text_; }
    // The whole text (surrounding white space ignored) read as a decimal number, with an
    // optional sign and exponent; 0 when it is not one.
    double asDouble() const;
    // Like asDouble for whole numbers within 64 bits; 0 otherwise.
    std::int64_t asLong() const;
    // True for "1", "true", "t", "yes", "y", "on" in any letter case, surrounding white space
    // ignored; false for everything else ("0", "false", "off", "", "maybe", ...).
    bool asBool() const;
    ConfigValueSource source() const { return source_; }

  private:
    std::string text_;
    ConfigValueSource source_ = ConfigValueSource::Static;
};

// A value handed to RemoteConfig::setDefaults: text, a number or a bool.
class DefaultValue {
  public:
    DefaultValue(std::string text) : text_(std::move(text)) {}
    DefaultValue(std::string_view text) : text_(text) {}
    DefaultValue(const char* text) : text_(text ? text : "") {}
    DefaultValue(bool value) : text_(value ? "true" : "false") {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) DefaultValue(T value)
        : text_(std::to_string(value)) {}
    template <std::floating_point T>
    DefaultValue(T value);

    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

std::string canonicalNumberText(double value);

template <std::floating_point T>
DefaultValue::DefaultValue(T value) : text_(canonicalNumberText(static_cast<double>(value))) {}

}  // namespace bw
