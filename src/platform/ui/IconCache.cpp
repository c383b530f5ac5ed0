/*
 * Paints icons ahead of time on a worker thread and hands their pixels over on request. prefetch
 * lists names in pending_, the worker stores results in painted_ under mutex_, and take waits
 * until its name has left pending_. An icon not held by then is painted on the calling thread.
 */
#include "platform/ui/IconCache.h"

#include <algorithm>
#include <set>

#include "platform/core/Widgets.h"
#include "platform/core/World.h"

namespace bw {

IconCache& IconCache::shared() {
    static IconCache cache;
    return cache;
}

IconCache::~IconCache() {
    if (worker_.joinable()) worker_.join();
}

void IconCache::prefetch(std::vector<std::string> names) {
    // Joined before the lock is taken: the worker needs mutex_ to finish, so the other order would
    // deadlock.
    if (worker_.joinable()) worker_.join();
    std::lock_guard lock(mutex_);
    std::erase_if(names, [this](const std::string& n) { return painted_.count(n) > 0; });
    if (names.empty()) return;
    // Filled before the thread starts, so a take that follows waits for the worker instead of
    // painting the icon a second time.
    pending_ = names;
    worker_ = std::thread([this, names] {
        for (const auto& n : names) {
            auto img = std::make_unique<IconImage>();
            bool ok = paintIcon(n, kSize, *img);
            std::lock_guard done(mutex_);
            // A null entry marks a name that could not be painted; later prefetch calls skip it.
            painted_[n] = ok ? std::move(img) : nullptr;
            std::erase(pending_, n);
            ready_.notify_all();
        }
    });
}

std::unique_ptr<IconImage> IconCache::take(const std::string& name) {
    std::unique_lock lock(mutex_);
    ready_.wait(
        lock, [&] { return std::find(pending_.begin(), pending_.end(), name) == pending_.end(); });
    if (auto it = painted_.find(name); it != painted_.end() && it->second) {
        auto img = std::move(it->second);
        painted_.erase(it);
        return img;
    }
    lock.unlock();
    auto img = std::make_unique<IconImage>();
    if (!paintIcon(name, kSize, *img)) img.reset();
    return img;
}

void IconCache::clear() {
    if (worker_.joinable()) worker_.join();
    std::lock_guard lock(mutex_);
    painted_.clear();
}

std::vector<std::string> spriteNamesIn(const World& world) {
    // A set, so a sprite used by several components is listed once.
    std::set<std::string> names;
    world.forEachComponent([&](Component& c) {
        if (auto* img = dynamic_cast<Image*>(&c)) {
            if (!img->sprite.empty()) names.insert(img->sprite);
        } else if (auto* b = dynamic_cast<Button*>(&c)) {
            for (const auto* s : {&b->highlightedSprite, &b->pressedSprite, &b->disabledSprite}) {
                if (!s->empty()) names.insert(*s);
            }
        }
    });
    return {names.begin(), names.end()};
}

}  // namespace bw
