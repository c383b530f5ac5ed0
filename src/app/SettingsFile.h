#pragma once
// Changing one value of settings.toml the way a person would: the line of that key is edited in
// place (its comment kept), a missing key is added at the end of its section, a missing section
// at the end of the file. Everything else, comments, blank lines and keys this game does not
// know, stays as it was. The file is replaced atomically, and only when the result still reads
// as TOML.
#include <string>

#include "platform/core/Result.h"

namespace bw {

// key is "section.name"; literal is the TOML text of the value (1280, true, "up, w").
[[nodiscard]] Status writeSetting(const std::string& path, const std::string& key,
                                  const std::string& literal);

}  // namespace bw
