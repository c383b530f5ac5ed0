#include "platform/store/Store.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/PrivateFile.h"
#include "platform/core/World.h"
#include "platform/store/DataDirLock.h"
#include "platform/store/MoveAside.h"
#include "platform/store/StoreFile.h"

namespace bw {

struct Store::Impl {
    struct Slot {
        StoreValue value;
        bool dirty = false;
    };
    using Map = std::unordered_map<std::string, Slot>;

    Map values;
    // Nodes of an unordered_map keep their address across rehashing and keys are never
    // erased, so the pending list can point straight at them.
    std::vector<Map::value_type*> dirty;
    // realNow of the first tick that saw the oldest pending write; writes carry no clock,
    // so a write is at least this old, and a flush never comes early.
    std::optional<double> dirtySince;
    // When the oldest pending write was made, by the wall clock: a flush is due a second after
    // it whatever the game clock says (a loaded machine or a headless run's tiny step can make
    // a game second last much longer), so a kill never loses more than the last second.
    std::optional<std::chrono::steady_clock::time_point> dirtySinceWall;
    // A failing disk is reported once when saving starts to fail and once when it works
    // again, and retried once a second of wall-clock time: a headless run's frames pass far
    // faster than its game clock says.
    bool failing = false;
    std::string failure;  // the last failed flush's words, while failing
    std::chrono::steady_clock::time_point retryAt{};

    std::string path;
    std::unique_ptr<DataDirLock> lock;  // declared before file: released only once it is closed
    std::unique_ptr<StoreFile> file;    // null for an in-memory store

    template <class T>
    void set(const std::string& key, T&& value) {
        auto it = values.try_emplace(key).first;
        it->second.value = std::forward<T>(value);
        if (!it->second.dirty) {
            if (dirty.empty()) dirtySinceWall = std::chrono::steady_clock::now();
            it->second.dirty = true;
            dirty.push_back(&*it);
        }
    }

    template <class T>
    const T* find(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : std::get_if<T>(&it->second.value);
    }

    void markClean() {
        for (auto* node : dirty)
            node->second.dirty = false;
        dirty.clear();
        dirtySince.reset();
        dirtySinceWall.reset();
    }
};

namespace {

// A full disk is the usual reason writes fail on a desktop; say so, and where, rather than
// leaving the player with SQLite's "disk I/O error".
std::string describeFailure(const std::string& why, const std::string& path) {
    struct statvfs fs {};
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (::statvfs(dir.c_str(), &fs) == 0 && fs.f_bavail == 0) {
        return why + ": the disk holding " + dir + " is full";
    }
    return why;
}

Error refuse(const std::string& message) {
    logError(message);
    return Error{message};
}

}  // namespace

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Store::~Store() {
    if (impl_->file && !impl_->dirty.empty()) flush();
}

std::unique_ptr<Store> Store::inMemory() {
    return std::unique_ptr<Store>(new Store(std::make_unique<Impl>()));
}

Result<std::unique_ptr<Store>> Store::open(const std::string& dataDir) {
    if (dataDir.empty()) return refuse("store: no data directory given");

    if (auto made = makePrivateDirectories(dataDir); !made) {
        return refuse("store: cannot create the data directory " + dataDir + ": " + made.error());
    }

    auto lock = DataDirLock::acquire(dataDir);
    if (!lock) return refuse(lock.error());

    std::string path = (std::filesystem::path(dataDir) / "store.db").string();
    std::vector<StoreEntry> rows;
    std::vector<std::string> skipped;

    auto opened = StoreFile::open(path);
    if (opened.file) {
        if (auto read = opened.file->readAll(&rows, &skipped); !read) {
            opened.file.reset();
            opened.outcome = StoreFile::Outcome::Damaged;
            opened.reason = read.error();
            rows.clear();
            skipped.clear();
        }
    }
    if (opened.outcome == StoreFile::Outcome::Damaged) {
        auto aside = moveAsideDamaged(path);
        if (!aside) {
            return refuse("store: " + path + " is damaged (" + opened.reason +
                          ") and could not be moved aside: " + aside.error());
        }
        logError("store: " + path + " is damaged (" + opened.reason + "); moved it to " + *aside +
                 " and started with an empty store");
        opened = StoreFile::open(path);
    }
    if (!opened.file) {
        return refuse("store: cannot open " + path + ": " + describeFailure(opened.reason, path));
    }

    for (const auto& note : skipped) {
        logWarning("store: " + path + ": left " + note + " in the file and did not load it");
    }

    auto impl = std::make_unique<Impl>();
    impl->values.reserve(rows.size());
    for (auto& row : rows)
        impl->values.emplace(std::move(row.key), Impl::Slot{std::move(row.value)});
    impl->path = path;
    impl->lock = std::move(lock).value();
    impl->file = std::move(opened.file);
    logInfo("store: opened " + path + " (" + std::to_string(impl->values.size()) + " keys)");
    return std::unique_ptr<Store>(new Store(std::move(impl)));
}

int32_t Store::getInt(const std::string& key) const {
    return getInt(key, 0);
}

int32_t Store::getInt(const std::string& key, int32_t fallback) const {
    const auto* v = impl_->find<int32_t>(key);
    return v ? *v : fallback;
}

float Store::getFloat(const std::string& key, float fallback) const {
    const auto* v = impl_->find<float>(key);
    return v ? *v : fallback;
}

std::string Store::getString(const std::string& key) const {
    const auto* v = impl_->find<std::string>(key);
    return v ? *v : std::string();
}

bool Store::hasKey(const std::string& key) const {
    return impl_->values.count(key) != 0;
}

std::optional<StoreValue> Store::get(const std::string& key) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return std::nullopt;
    return it->second.value;
}

void Store::setInt(const std::string& key, int32_t value) {
    impl_->set(key, value);
}
void Store::setFloat(const std::string& key, float value) {
    impl_->set(key, value);
}
void Store::setString(const std::string& key, const std::string& value) {
    impl_->set(key, value);
}
void Store::set(const std::string& key, const StoreValue& value) {
    impl_->set(key, value);
}

bool Store::flush() {
    Impl& s = *impl_;
    if (s.dirty.empty()) return true;
    if (!s.file) {
        s.markClean();
        return true;
    }
    Status saved = s.file->begin();
    for (size_t i = 0; saved && i < s.dirty.size(); ++i) {
        saved = s.file->put(s.dirty[i]->first, s.dirty[i]->second.value);
    }
    if (saved) saved = s.file->commit();
    if (!saved) {
        s.file->rollback();
        s.failure = "cannot save to " + s.path + ": " + describeFailure(saved.error(), s.path);
        if (!s.failing) {
            logError("store: could not save " + std::to_string(s.dirty.size()) +
                     " changed keys to " + s.path + ": " + describeFailure(saved.error(), s.path) +
                     " (saving is failing; they stay in memory and are tried again every second)");
        }
        s.failing = true;
        s.retryAt = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        return false;
    }
    if (s.failing) {
        s.failing = false;
        s.failure.clear();
        logInfo("store: saving to " + s.path + " works again; every changed key is saved");
    }
    s.markClean();
    return true;
}

void Store::tick(double realNow) {
    Impl& s = *impl_;
    if (s.dirty.empty()) return;
    const auto wallNow = std::chrono::steady_clock::now();
    const bool wallDue = s.dirtySinceWall && wallNow - *s.dirtySinceWall >= std::chrono::seconds(1);
    if (!s.dirtySince) {
        s.dirtySince = realNow;
        if (!wallDue) return;
    }
    if (realNow - *s.dirtySince < 1.0 && !wallDue) return;
    if (s.failing && wallNow < s.retryAt) return;
    if (!flush()) s.dirtySince = realNow;
}

size_t Store::dirtyCount() const {
    return impl_->dirty.size();
}

std::vector<std::string> Store::dirtyKeys() const {
    std::vector<std::string> keys;
    keys.reserve(impl_->dirty.size());
    for (const auto* node : impl_->dirty)
        keys.push_back(node->first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::optional<std::string> Store::savingFailure() const {
    if (!impl_->failing) return std::nullopt;
    return impl_->failure;
}

std::vector<StoreEntry> Store::entries() const {
    std::vector<StoreEntry> out;
    out.reserve(impl_->values.size());
    for (const auto& [key, slot] : impl_->values)
        out.push_back({key, slot.value});
    std::sort(out.begin(), out.end(),
              [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
    return out;
}

const std::string& Store::path() const {
    return impl_->path;
}

namespace {

struct CurrentStore {
    // The log must outlive this holder: a file store flushes (and may log) when it is
    // destroyed at exit. Touching the log here finishes its construction first, so it is
    // destroyed after.
    CurrentStore() { (void)logContains(""); }
    std::unique_ptr<Store> store;
};

CurrentStore& current() {
    static CurrentStore holder;
    return holder;
}

Store& processStore() {
    auto& holder = current();
    if (!holder.store) holder.store = Store::inMemory();
    return *holder.store;
}

}  // namespace

// A world's own store, when it has one (a World service).
struct WorldStore {
    std::shared_ptr<Store> own;
};

Store& storeOf(World& world) {
    const WorldStore* w = world.findService<WorldStore>();
    return w && w->own ? *w->own : processStore();
}

void useStore(World& world, std::shared_ptr<Store> s) {
    world.service<WorldStore>().own = std::move(s);
}

Store& store() {
    World* world = World::current();
    return world ? storeOf(*world) : processStore();
}

void setStore(std::unique_ptr<Store> s) {
    current().store = std::move(s);
}

std::unique_ptr<Store> releaseStore() {
    return std::move(current().store);
}

}  // namespace bw
