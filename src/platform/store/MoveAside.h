#pragma once
// A damaged store is never deleted: it is renamed out of the way so the game can start fresh
// and someone can still look at (or rescue) the old file.
#include <string>

#include "platform/core/Result.h"

namespace bw {

// Renames path to path.damaged-YYYYMMDD-HHMMSS (local time; -2, -3... when that is taken),
// and its -wal and -shm companions alongside it. Returns the new name of the main file; fails
// with a message when a rename fails.
[[nodiscard]] Result<std::string> moveAsideDamaged(const std::string& path);

}  // namespace bw
