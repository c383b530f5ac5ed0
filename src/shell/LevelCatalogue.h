#pragma once
// The level catalogue: which levels the game has, in order (assets/levels/catalogue.json,
// docs/levels.md "The level catalogue"). Everything that counts levels reads it: the level
// map's buttons, the menu's level texts, the level scene's roots and openings, the unlock
// rule and the command line's --level range. Adding a level is one more entry here and its
// level file; no code.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace bw {

struct CatalogueEntry {
    int number = 0;                // 1 for the first entry
    std::string file;              // the entry's name ("level4"), or the path it was given
    std::filesystem::path path;    // the level file
    std::string title;             // the level file's "title" ("" when it has none or is broken)
    bool fromCommandLine = false;  // --level-file: played, never counted as progress
};

class LevelCatalogue {
  public:
    // Reads assetsDir/levels/catalogue.json and the title of each level file it lists.
    [[nodiscard]] static Result<LevelCatalogue> read(const std::filesystem::path& assetsDir);

    // level1, level2, ... as far as the files go: an assets folder without a catalogue.
    static LevelCatalogue numberedFiles(const std::filesystem::path& assetsDir);

    const std::vector<CatalogueEntry>& entries() const { return entries_; }
    int count() const { return int(entries_.size()); }
    // The levels progress counts: the catalogue's own, not a --level-file one.
    int shippedCount() const { return shipped_; }
    const CatalogueEntry* level(int number) const;
    // Plays `file` as level `number` (a listed one is replaced; count + 1 is added).
    void playFileAs(const std::filesystem::path& file, int number);
    // Lists the player's own levels after these (OwnLevels.h); they count as the game's.
    [[nodiscard]] Status addOwnLevels(const std::filesystem::path& folder);

  private:
    std::vector<CatalogueEntry> entries_;
    int shipped_ = 0;
};

// The catalogue of the assets folder a world reads, with the command line's --level-file
// in place; read again when the catalogue file changes. A catalogue that cannot be read is
// logged, and the numbered level files stand in (LevelCatalogue::numberedFiles).
const LevelCatalogue& levelCatalogue(const std::filesystem::path& assetsDir);

// The title a level file gives itself ("" when it has none or cannot be read).
std::string levelFileTitle(const std::filesystem::path& file);

}  // namespace bw
