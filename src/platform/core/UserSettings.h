#pragma once
// The player's settings file (settings.toml) as the game's screens see it: the current text of
// a key ("window.width", "controls.accelerate") and storing a new value, written to the file
// at once with its comments and other keys kept. The program installs the file; without one
// (tests, a run whose settings cannot be written) values are kept for the run only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace bw::UserSettings {

// Writes `key = literal` (a TOML literal: 1280, true, "up, w") into the file.
using Writer = std::function<Status(const std::string& key, const std::string& literal)>;

void install(Writer writer, std::map<std::string, std::string> current);
void reset();  // no file, no values (tests)

std::optional<std::string> get(std::string_view key);  // the value as text, unquoted
// Stores a value given as its text; strings are quoted for the file. Fails (saying why) when
// the file could not be written; the value still holds for this run.
[[nodiscard]] Status setText(const std::string& key, const std::string& text);
[[nodiscard]] Status setNumber(const std::string& key, double value);
[[nodiscard]] Status setBool(const std::string& key, bool value);

}  // namespace bw::UserSettings
