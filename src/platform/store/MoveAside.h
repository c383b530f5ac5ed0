#pragma once
// A damaged store is never deleted: it is renamed out of the way so the game can start fresh
// and someone can still look at (or rescue) the old file.
#include <optional>
#include <string>

namespace bw {

// Renames path to path.damaged-YYYYMMDD-HHMMSS (local time; -2, -3... when that is taken),
// and its -wal and -shm companions alongside it. Returns the new name of the main file, or
// nothing with a message when a rename fails.
std::optional<std::string> moveAsideDamaged(const std::string& path, std::string* error);

}  // namespace bw
