#pragma once
#include <string>
#include <vector>

namespace bw {

// `busway prefs list | get KEY | set KEY VALUE [--type int|float|string]` on the store of a
// data directory. Returns the exit code.
int runPrefsCommand(const std::string& dataDir, const std::vector<std::string>& args);

}  // namespace bw
