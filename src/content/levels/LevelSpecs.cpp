/*
 * Looks up the level in the catalogue and returns its parsed file from a cache kept by path,
 * parsing again only when the file's time or size has changed. A refused file is cached as nullptr
 * too, so it is not parsed again until it is saved.
 */
#include "content/levels/LevelSpecs.h"

#include <map>
#include <string>

#include "platform/core/World.h"
#include "shell/LevelCatalogue.h"

namespace bw::levels {

namespace {

std::string stamp(const std::filesystem::path& file) {
    std::error_code ec;
    auto when = std::filesystem::last_write_time(file, ec);
    if (ec) return "";
    auto size = std::filesystem::file_size(file, ec);
    return std::to_string(when.time_since_epoch().count()) + "/" + std::to_string(size);
}

}  // namespace

std::shared_ptr<const LevelSpec> levelSpecFor(const World& world, int level) {
    const CatalogueEntry* entry = levelCatalogue(world.assetsDir()).level(level);
    if (!entry) return nullptr;
    struct Cached {
        std::string stamp;
        std::shared_ptr<const LevelSpec> spec;
    };
    static std::map<std::filesystem::path, Cached> cache;
    // Taken before the read: a save during parsing leaves the older stamp in the cache, so the
    // next call reads again.
    const std::string now = stamp(entry->path);
    auto it = cache.find(entry->path);
    if (it != cache.end() && it->second.stamp == now) return it->second.spec;
    auto spec = readLevelFile(entry->path, world.assetsDir() / "prefabs");
    std::shared_ptr<const LevelSpec> read =
        spec ? std::make_shared<const LevelSpec>(std::move(*spec)) : nullptr;
    cache[entry->path] = {now, read};
    return read;
}

}  // namespace bw::levels
