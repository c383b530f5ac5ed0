#pragma once
#include <string>

#include "app/CommandLine.h"

namespace bw {

// `busway import-osm EXTRACT --route REF|NAME|ID [--out FILE] [--from STOP --to STOP]`: makes
// a level file of a bus route of an OpenStreetMap extract (docs/real-towns.md), checks it as
// `busway level check` does and writes it: to FILE, or to DATA/levels (listed in its
// catalogue, so the level map shows it after the game's levels). Prints what it made and
// what it left out; a route it cannot make a level of is refused with the way and node, and
// nothing is written. Returns 0 when a level was written, 1 otherwise.
int runImportOsm(const std::string& assetsDir, const std::string& dataDir, const CommandLine& cl);

// The file name an imported route's level gets in DATA/levels ("osm-line-12").
std::string importedLevelName(const std::string& title);

}  // namespace bw
