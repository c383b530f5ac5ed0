#include "content/levels/LevelFileWatch.h"

#include <chrono>

#include "content/levels/LevelsEnableManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "shell/LevelCatalogue.h"

namespace bw {

std::string LevelFileWatch::stamp() const {
    std::error_code ec;
    auto when = std::filesystem::last_write_time(file_, ec);
    if (ec) return "";
    auto size = std::filesystem::file_size(file_, ec);
    return std::to_string(when.time_since_epoch().count()) + "/" + std::to_string(size);
}

// The played level is known once the set-up has shown it (its first scheduled-call pass).
bool LevelFileWatch::findFile() {
    if (!file_.empty()) return true;
    auto setup = LevelsEnableManager::Instance;
    int level = setup ? setup->selectedLevel() : 0;
    const CatalogueEntry* e = levelCatalogue(gameObject()->world().assetsDir()).level(level);
    if (!e) return false;
    file_ = e->path;
    seen_ = stamp();
    logInfo("level watch: watching " + file_.string());
    return true;
}

void LevelFileWatch::start() {
    findFile();
}

void LevelFileWatch::update() {
    // The file's state as the level was built is the one to compare with: take it in the
    // first frame the level is there, not at the first look.
    if (!findFile()) return;
    sinceLook_ += ticksToSeconds(gameObject()->world().clock().realDelta);
    if (sinceLook_ < every) return;
    sinceLook_ = 0;
    check();
}

bool LevelFileWatch::check() {
    if (!findFile()) return false;
    std::string now = stamp();
    // A file being written may be missing for a moment: wait for it to come back.
    if (now.empty() || now == seen_) return false;
    seen_ = now;
    auto setup = LevelsEnableManager::Instance;
    if (!setup || setup->destroyed()) return false;
    auto began = std::chrono::steady_clock::now();
    if (auto rebuilt = setup->rebuildLevel(); !rebuilt) {
        error_ = rebuilt.error();
        logError("level watch: " + error_ + " (the level stays as it was)");
        return false;
    }
    error_.clear();
    ++rebuilds_;
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began);
    logInfo("level watch: " + file_.string() + " built again in " +
            std::to_string(long(ms.count())) + " ms");
    return true;
}

void LevelFileWatch::reflect(ClassBuilder<LevelFileWatch>& c) {
    c.field("every", &LevelFileWatch::every);
}

}  // namespace bw
