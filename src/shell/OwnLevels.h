#pragma once
// The player's own levels (docs/real-towns.md): level files kept in the data directory's
// levels folder (DATA/levels, where `busway import-osm` writes), listed in order by its own
// catalogue.json in the shipped catalogue's form. The level catalogue lists them after the
// game's levels, so the level map shows them after the ten with their titles.
#include <filesystem>
#include <string>

#include "platform/core/Result.h"

namespace bw {

// Where the player's own levels are; empty (the default): none are listed.
void setOwnLevelsFolder(const std::filesystem::path& folder);
std::filesystem::path ownLevelsFolder();

// Adds name (a plain file name, no ".json") to folder's catalogue.json, creating it; a name
// already listed stays where it is. Returns the level's place in that catalogue (1 first).
[[nodiscard]] Result<int> listOwnLevel(const std::filesystem::path& folder,
                                       const std::string& name);

}  // namespace bw
