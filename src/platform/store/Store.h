#pragma once
// The persistent key-value store: 32-bit integers, 32-bit floats and strings by
// case-sensitive key, kept in SQLite in the data directory.
//
// Reads come from memory. Writes mark the key dirty; dirty keys are committed in one
// transaction at the flush points: flush(), and tick() once a second has passed since the
// first unflushed write (the frame loop calls tick; scene changes, going to the background
// and quit call flush). Nothing ever deletes a key.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Result.h"

namespace bw {

using StoreValue = std::variant<int32_t, float, std::string>;

struct StoreEntry {
    std::string key;
    StoreValue value;
};

class Store {
  public:
    // Opens (or creates) <dataDir>/store.db. A damaged or unreadable file is moved aside
    // (an error line names both paths) and the store starts empty. Fails, with an error line,
    // when another process holds the same data directory.
    [[nodiscard]] static Result<std::unique_ptr<Store>> open(const std::string& dataDir);
    // An in-memory store that never touches disk (tests, benchmarks).
    static std::unique_ptr<Store> inMemory();
    ~Store();

    int32_t getInt(const std::string& key) const;                    // absent: 0
    int32_t getInt(const std::string& key, int32_t fallback) const;  // absent: fallback
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    std::string getString(const std::string& key) const;  // absent: ""
    bool hasKey(const std::string& key) const;
    std::optional<StoreValue> get(const std::string& key) const;

    void setInt(const std::string& key, int32_t value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    void set(const std::string& key, const StoreValue& value);  // of the value's own kind

    bool flush();  // commits every dirty key now; false (and an error line) on failure
    // Flushes when the oldest unflushed write is >= 1 s old by the game's unscaled clock or by
    // the wall clock, whichever comes first.
    void tick(double realNow);
    size_t dirtyCount() const;
    std::vector<std::string> dirtyKeys() const;  // the changed keys not saved yet, sorted
    // While saving fails (from a failed flush until one works again), why, in words that name
    // the file and, when it is full, the disk; nullopt while saving works. The changed keys
    // stay in memory meanwhile and are tried again every second.
    std::optional<std::string> savingFailure() const;
    std::vector<StoreEntry> entries() const;  // sorted by key
    const std::string& path() const;          // empty for in-memory

    struct Impl;

  private:
    explicit Store(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

class World;

// The store a world uses: one of its own when given one (useStore), else the process's. The
// process's store is one because its file is: the program opens the data directory's store
// once at start-up, and the directory's lock keeps it to one process.
Store& storeOf(World& world);
// Gives world a store of its own from now on (nullptr: back to the process's); it stays with
// the world, and goes (flushing as it closes) when the last holder lets go.
void useStore(World& world, std::shared_ptr<Store> s);

// The store of World::current() (the game's class-wide store calls take no world), or the
// process's outside any world.
Store& store();
// The process's store, set by the program at start-up (an in-memory one until then).
void setStore(std::unique_ptr<Store> s);
std::unique_ptr<Store> releaseStore();

}  // namespace bw
