/*
 * Builds the ordered list of levels the game can play and caches it for each assets folder.
 * levelCatalogue reads the shipped list, or falls back to the numbered files, then appends the
 * player's own levels and last puts the command line's file in place. The order counts: shipped_
 * is set by the first two steps, so the command-line file never adds to it. An entry's number is
 * its index in entries_ plus one, and level() relies on that.
 */
#include "shell/LevelCatalogue.h"

#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneBuilder.h"
#include "shell/LaunchRequest.h"
#include "shell/OwnLevels.h"

namespace bw {

namespace {

// Far more than a map can page through; a bigger list is damage.
constexpr size_t kMaxLevels = 999;

CatalogueEntry entryFor(const std::filesystem::path& levelsDir, const std::string& name,
                        int number) {
    CatalogueEntry e;
    e.number = number;
    e.file = name;
    e.path = levelsDir / (name + ".json");
    e.title = levelFileTitle(e.path);
    return e;
}

// Write time and size together stand for the file's contents, so the catalogue need not be parsed
// to notice a change. A file that cannot be examined gives "missing", so one that appears later
// changes the stamp too.
std::string stamp(const std::filesystem::path& file) {
    std::error_code ec;
    auto when = std::filesystem::last_write_time(file, ec);
    auto size = std::filesystem::file_size(file, ec);
    return ec ? "missing"
              : std::to_string(when.time_since_epoch().count()) + "/" + std::to_string(size);
}

}  // namespace

std::string levelFileTitle(const std::filesystem::path& file) {
    nlohmann::json doc;
    if (!SceneBuilder::readJson(file, doc)) return "";
    auto it = doc.is_object() ? doc.find("title") : doc.end();
    return it != doc.end() && it->is_string() ? it->get<std::string>() : "";
}

Result<LevelCatalogue> LevelCatalogue::read(const std::filesystem::path& assetsDir) {
    const std::filesystem::path levelsDir = assetsDir / "levels";
    const std::string label = (levelsDir / "catalogue.json").string();
    nlohmann::json doc;
    if (auto r = SceneBuilder::readJson(levelsDir / "catalogue.json", doc); !r) return r.failure();
    auto list = doc.is_object() ? doc.find("levels") : doc.end();
    if (list == doc.end() || !list->is_array() || list->empty())
        return Error{label + ": \"levels\" should list the level files, in order"};
    if (list->size() > kMaxLevels)
        return Error{label + ": " + std::to_string(list->size()) + " levels, more than " +
                     std::to_string(kMaxLevels)};
    LevelCatalogue c;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& item = (*list)[i];
        const std::string where = label + ": levels[" + std::to_string(i) + "]";
        auto file = item.is_object() ? item.find("file") : item.end();
        // The size test refuses extra keys as well, and one bad entry fails the whole read, so a
        // partly read list is never returned.
        if (!item.is_object() || file == item.end() || !file->is_string() || item.size() != 1)
            return Error{where + ": an entry is {\"file\": \"levelN\"}"};
        std::string name = file->get<std::string>();
        // The name comes from a data file: it may not reach outside assets/levels.
        if (!SceneBuilder::isPlainAssetName(name))
            return Error{where + ": \"" + name + "\" does not name a file of assets/levels"};
        c.entries_.push_back(entryFor(levelsDir, name, int(i) + 1));
    }
    c.shipped_ = c.count();
    return c;
}

LevelCatalogue LevelCatalogue::numberedFiles(const std::filesystem::path& assetsDir) {
    LevelCatalogue c;
    const std::filesystem::path levelsDir = assetsDir / "levels";
    std::error_code ec;
    for (int n = 1; size_t(n) <= kMaxLevels; ++n) {
        std::string name = "level" + std::to_string(n);
        // Stops at the first gap: with level1, level2 and level4 present, the list has two
        // entries.
        if (!std::filesystem::is_regular_file(levelsDir / (name + ".json"), ec)) break;
        c.entries_.push_back(entryFor(levelsDir, name, n));
    }
    c.shipped_ = c.count();
    return c;
}

// The pointer leads into entries_, so it holds only until an entry is added or the catalogue is
// replaced.
const CatalogueEntry* LevelCatalogue::level(int number) const {
    if (number < 1 || number > count()) return nullptr;
    return &entries_[size_t(number - 1)];
}

// With 10 entries, number 4 replaces the fourth, while 0 or 15 is added as number 11. shipped_
// stays as it was, so a replaced entry is told apart only by fromCommandLine.
void LevelCatalogue::playFileAs(const std::filesystem::path& file, int number) {
    CatalogueEntry e;
    e.number = number;
    e.file = file.string();
    e.path = file;
    e.title = levelFileTitle(file);
    e.fromCommandLine = true;
    if (number >= 1 && number <= count())
        entries_[size_t(number - 1)] = e;
    else {
        e.number = count() + 1;
        entries_.push_back(e);
    }
}

// The returned reference leads into the cache. A later call for the same folder overwrites that
// slot when the key has changed, so callers should ask again rather than keep entry pointers.
const LevelCatalogue& levelCatalogue(const std::filesystem::path& assetsDir) {
    struct Cached {
        std::string stamp;
        LevelCatalogue catalogue;
    };
    static std::mutex mutex;
    static std::map<std::filesystem::path, Cached> cache;
    std::lock_guard lock(mutex);
    const LaunchRequest& request = launchRequest();
    std::string key = stamp(assetsDir / "levels" / "catalogue.json");
    const std::filesystem::path own = ownLevelsFolder();
    if (!own.empty()) key += "|" + own.string() + "|" + stamp(own / "catalogue.json");
    if (request.levelFile)
        key += "|" + request.levelFile->string() + "|" +
               std::to_string(request.levelFileAs.value_or(0));
    auto it = cache.find(assetsDir);
    if (it != cache.end() && it->second.stamp == key) return it->second.catalogue;
    auto read = LevelCatalogue::read(assetsDir);
    LevelCatalogue c;
    if (read) {
        c = std::move(*read);
    } else {
        // An assets folder without a catalogue (an older copy, a test's few files) still
        // plays the level files it has, level1, level2, ... up to the first one missing.
        std::error_code ec;
        // A missing catalogue falls back without a word; only one that exists but cannot be read
        // is logged.
        if (std::filesystem::exists(assetsDir / "levels" / "catalogue.json", ec))
            logError("level catalogue: " + read.error() + "; playing level1, level2, ... instead");
        c = LevelCatalogue::numberedFiles(assetsDir);
    }
    if (!own.empty()) {
        if (auto added = c.addOwnLevels(own); !added) logError("level catalogue: " + added.error());
    }
    // Comes after the own levels so that the default number lies past them: 10 shipped and 2 own
    // levels make it 13.
    if (request.levelFile)
        c.playFileAs(*request.levelFile, request.levelFileAs.value_or(c.count() + 1));
    Cached& slot = cache[assetsDir];
    slot = {key, std::move(c)};
    return slot.catalogue;
}

}  // namespace bw
