/*
 * Holds the settings as texts in memory and passes each change on to an installed writer. The
 * typed setters each produce two forms, the plain text that get() returns and the literal for the
 * file, and hand both to store(). All state sits in one static object, so install() should come
 * before the first get(); values set earlier are dropped by it.
 */
#include "platform/core/UserSettings.h"

#include <charconv>
#include <cmath>

namespace bw::UserSettings {

namespace {

struct State {
    Writer writer;
    // std::less<> lets get() search with a string_view without building a string.
    std::map<std::string, std::string, std::less<>> values;
};

State& st() {
    static State s;
    return s;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Quotes and backslashes get a backslash in front: a"b is written as "a\"b".
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;  // no control characters in a line
        out += c;
    }
    return out + "\"";
}

Status store(const std::string& key, const std::string& text, const std::string& literal) {
    // Memory is updated before the writer runs, so a failed write still leaves the new value
    // readable.
    st().values[key] = text;
    if (!st().writer) return {};
    return st().writer(key, literal);
}

}  // namespace

void install(Writer writer, std::map<std::string, std::string> current) {
    st().writer = std::move(writer);
    // Replaces all earlier values. The entries are copied one by one because the two maps have
    // different comparators and so different types.
    st().values.clear();
    for (auto& [k, v] : current)
        st().values[k] = v;
}

void reset() {
    st() = State{};
}

std::optional<std::string> get(std::string_view key) {
    auto it = st().values.find(key);
    if (it == st().values.end()) return std::nullopt;
    return it->second;
}

Status setText(const std::string& key, const std::string& text) {
    return store(key, text, quoted(text));
}

Status setNumber(const std::string& key, double value) {
    // Rejected before store(), so the previous value stays in force.
    if (!std::isfinite(value)) return Error{key + ": not a number"};
    char buf[32];
    // Whole values are written without a fraction or exponent: 1280.0 gives "1280", while 0.5
    // gives "0.5". The bound keeps the cast to int64_t in range.
    bool whole = value == std::floor(value) && std::abs(value) < 1e15;
    auto [end, ec] = whole ? std::to_chars(buf, buf + sizeof buf, int64_t(value))
                           : std::to_chars(buf, buf + sizeof buf, value);
    std::string text = ec == std::errc() ? std::string(buf, end) : std::string("0");
    return store(key, text, text);
}

Status setBool(const std::string& key, bool value) {
    std::string text = value ? "true" : "false";
    return store(key, text, text);
}

}  // namespace bw::UserSettings
