#pragma once
// Reads and writes map extracts (.osm XML, .osm.pbf, .osm.bz2, .osm.gz, .opl; the kind by the
// file's name) through libosmium. A file that cannot be read fails with its name and what is
// wrong with it.
#include <filesystem>

#include "platform/core/Result.h"
#include "platform/osm/OsmData.h"

namespace bw::osm {

[[nodiscard]] Result<Extract> readExtract(const std::filesystem::path& file);

// Writes extract as file's name says (for making test extracts and benchmark towns).
[[nodiscard]] Status writeExtract(const std::filesystem::path& file, const Extract& extract);

}  // namespace bw::osm
