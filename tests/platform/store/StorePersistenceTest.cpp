// What reaches the file, when, and what a later run reads back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <thread>

#include "StoreTestSupport.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "platform/store/StoreFile.h"

namespace bw {
namespace {

using test::openStore;

// Keys and values chosen to break naive SQL building, text handling or number conversion.
const std::vector<StoreEntry>& awkwardEntries() {
    static const std::vector<StoreEntry> entries = {
        {"a'); DROP TABLE prefs;--", StoreValue(int32_t(1))},
        {"\" OR 1=1 --", StoreValue(std::string("x' || (SELECT count(*) FROM prefs) || '"))},
        {"'", StoreValue(std::string("'"))},
        {"?1", StoreValue(std::string("?2"))},
        {"%_wild*", StoreValue(int32_t(-7))},
        {"Straße/日本/\xF0\x9F\x9A\x8C", StoreValue(std::string("Grüße \xF0\x9F\x9A\x8C ünïcödé"))},
        {"speed", StoreValue(2.5f)},
        {"Speed", StoreValue(-0.0f)},
        {"huge", StoreValue(std::numeric_limits<float>::max())},
        {"tiny", StoreValue(std::numeric_limits<float>::denorm_min())},
        {"inf", StoreValue(-std::numeric_limits<float>::infinity())},
        {"int.min", StoreValue(std::numeric_limits<int32_t>::min())},
        {"int.max", StoreValue(std::numeric_limits<int32_t>::max())},
        {"empty", StoreValue(std::string())},
        {"", StoreValue(std::string("empty key"))},
        {std::string("nul\0inside", 10), StoreValue(std::string("v\0v", 3))},
        {"long", StoreValue(std::string(100000, 'L'))},
    };
    return entries;
}

void put(Store& s, const StoreEntry& e) {
    if (const auto* i = std::get_if<int32_t>(&e.value)) s.setInt(e.key, *i);
    if (const auto* f = std::get_if<float>(&e.value)) s.setFloat(e.key, *f);
    if (const auto* t = std::get_if<std::string>(&e.value)) s.setString(e.key, *t);
}

// What a second connection sees in the file right now, bypassing the store's memory.
std::map<std::string, StoreValue> onDisk(const std::string& path) {
    auto opened = StoreFile::open(path);
    EXPECT_NE(opened.file, nullptr) << opened.reason;
    std::map<std::string, StoreValue> rows;
    if (!opened.file) return rows;
    std::vector<StoreEntry> entries;
    auto read = opened.file->readAll(&entries, nullptr);
    EXPECT_TRUE(read) << read.error();
    for (auto& e : entries)
        rows.emplace(e.key, e.value);
    return rows;
}

class StorePersistence : public ::testing::Test {
  protected:
    std::unique_ptr<Store> open() { return openStore(dir_.path()); }
    std::string dbPath() const { return dir_.file("store.db"); }

    test::TempDir dir_;
};

TEST_F(StorePersistence, EveryKindAndAwkwardKeyReadsBackVerbatimAfterReopen) {
    {
        auto s = open();
        ASSERT_NE(s, nullptr);
        for (const auto& e : awkwardEntries())
            put(*s, e);
        EXPECT_TRUE(s->flush());
    }
    auto s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->entries().size(), awkwardEntries().size());
    for (const auto& e : awkwardEntries()) {
        auto got = s->get(e.key);
        ASSERT_TRUE(got.has_value()) << "lost key " << e.key;
        EXPECT_EQ(got->index(), e.value.index()) << e.key;
        if (const auto* f = std::get_if<float>(&e.value)) {
            EXPECT_EQ(std::signbit(std::get<float>(*got)), std::signbit(*f)) << e.key;
        }
        EXPECT_EQ(*got, e.value) << e.key;
    }
}

TEST_F(StorePersistence, NanSurvivesReopen) {
    open()->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    auto s = open();
    ASSERT_TRUE(s->hasKey("nan"));
    EXPECT_TRUE(std::isnan(s->getFloat("nan", 1.0f)));
}

TEST_F(StorePersistence, FlushCommitsToTheFileAndClearsDirty) {
    auto s = open();
    s->setInt("coins", 120);
    s->setString("name", "Ana");
    EXPECT_TRUE(onDisk(dbPath()).empty());
    EXPECT_TRUE(s->flush());
    EXPECT_EQ(s->dirtyCount(), 0u);
    auto rows = onDisk(dbPath());
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows["coins"], StoreValue(int32_t(120)));
    EXPECT_EQ(rows["name"], StoreValue(std::string("Ana")));
}

TEST_F(StorePersistence, DestroyingTheStoreFlushes) {
    open()->setInt("level", 4);
    EXPECT_EQ(open()->getInt("level"), 4);
}

TEST_F(StorePersistence, LastWriteBeforeFlushIsTheOneSaved) {
    {
        auto s = open();
        s->setInt("k", 1);
        s->setString("k", "two");
        s->setFloat("k", 3.0f);
        ASSERT_TRUE(s->flush());
        s->setInt("k", 4);
    }
    EXPECT_EQ(open()->get("k"), StoreValue(int32_t(4)));
}

TEST_F(StorePersistence, TickFlushesOnceTheOldestWriteIsOneSecondOld) {
    auto s = open();
    s->tick(50.0);  // nothing pending: nothing to time
    s->setInt("a", 1);
    s->tick(100.0);
    s->tick(100.5);
    s->setInt("b", 2);  // a later write does not restart the clock
    s->tick(100.999);
    EXPECT_EQ(s->dirtyCount(), 2u);
    EXPECT_TRUE(onDisk(dbPath()).empty());

    s->tick(101.0);
    EXPECT_EQ(s->dirtyCount(), 0u);
    EXPECT_EQ(onDisk(dbPath()).size(), 2u);

    s->setInt("c", 3);
    s->tick(101.2);
    s->tick(102.1);
    EXPECT_EQ(onDisk(dbPath()).count("c"), 0u);
    s->tick(102.2);
    EXPECT_EQ(onDisk(dbPath()).count("c"), 1u);
}

// A second of game time can last far longer than a second (a loaded machine, a headless run's
// small step): a write is saved within a second of wall-clock time all the same.
TEST_F(StorePersistence, TickFlushesWithinAWallClockSecondWhateverTheGameClock) {
    auto s = open();
    s->setInt("Coin", 1500);
    s->tick(5.0);
    s->tick(5.1);
    EXPECT_EQ(s->dirtyCount(), 1u) << "not yet a second by either clock";
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    s->tick(5.2);
    EXPECT_EQ(s->dirtyCount(), 0u);
    EXPECT_EQ(onDisk(dbPath())["Coin"], StoreValue(int32_t(1500)));
}

TEST_F(StorePersistence, KeysAreNeverDeletedByLaterRuns) {
    {
        auto s = open();
        s->setInt("first.run", 1);
    }
    {
        auto s = open();
        s->setInt("second.run", 2);
    }
    auto s = open();
    EXPECT_EQ(s->getInt("first.run"), 1);
    EXPECT_EQ(s->getInt("second.run"), 2);
}

TEST_F(StorePersistence, CreatesMissingDataDirectories) {
    std::string nested = dir_.file("a/b/c");
    {
        auto s = openStore(nested);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->path(), nested + "/store.db");
        s->setString("where", "deep");
    }
    EXPECT_EQ(openStore(nested)->getString("where"), "deep");
}

TEST_F(StorePersistence, FailedFlushKeepsEveryKeyAndSucceedsLater) {
    auto s = open();
    s->setInt("a", 1);
    s->setString("b", "two");

    // Another connection holding the write lock stands in for any commit that fails.
    auto blocker = StoreFile::open(dbPath());
    ASSERT_NE(blocker.file, nullptr) << blocker.reason;
    auto locked = blocker.file->exec("BEGIN EXCLUSIVE");
    ASSERT_TRUE(locked) << locked.error();
    {
        LogCapture log;
        EXPECT_FALSE(s->flush());
        EXPECT_EQ(log.count(dbPath()), 1);
        EXPECT_TRUE(log.contains("could not save 2 changed keys"));
    }
    EXPECT_EQ(s->dirtyCount(), 2u);
    EXPECT_EQ(s->dirtyKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s->getString("b"), "two");
    // What the game shows the player while it lasts: that, where and why.
    ASSERT_TRUE(s->savingFailure());
    EXPECT_EQ(*s->savingFailure(), "cannot save to " + dbPath() + ": database is locked");

    // While it keeps failing nothing more is said, however fast the frames come (a headless
    // run's game clock races ahead of the wall clock), and retries wait for a real second.
    {
        LogCapture log;
        for (double t = 10.0; t < 200.0; t += 1.0 / 60)
            s->tick(t);
        EXPECT_EQ(log.count("could not save"), 0);
        EXPECT_EQ(s->dirtyCount(), 2u);
    }

    auto unlocked = blocker.file->exec("ROLLBACK");
    ASSERT_TRUE(unlocked) << unlocked.error();
    blocker.file.reset();
    {
        LogCapture log;
        EXPECT_TRUE(s->flush());
        EXPECT_EQ(log.count("works again"), 1) << "one line when saving works again";
    }
    EXPECT_EQ(s->dirtyCount(), 0u);
    EXPECT_FALSE(s->savingFailure());
    auto rows = onDisk(dbPath());
    EXPECT_EQ(rows["a"], StoreValue(int32_t(1)));
    EXPECT_EQ(rows["b"], StoreValue(std::string("two")));
}

// The store holds the player's name and age: its file, journal and lock are the player's
// alone, in a folder only the player enters, and a file an older build left 0644 is tightened.
TEST_F(StorePersistence, TheFilesAreReadableByThePlayerAlone) {
    auto mode = [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode) & 0777u : 0u;
    };
    const std::string fresh = dir_.file("fresh/busway");
    {
        const mode_t before = ::umask(0);
        auto s = openStore(fresh);
        ::umask(before);
        ASSERT_NE(s, nullptr);
        s->setString("PlayerName", "Ada");
        ASSERT_TRUE(s->flush());
        for (const char* name : {"store.db", "store.db-wal", "store.db-shm", "store.lock"})
            EXPECT_EQ(mode(fresh + "/" + name), 0600u) << name;
        EXPECT_EQ(mode(fresh), 0700u);
        EXPECT_EQ(mode(dir_.file("fresh")), 0700u);
    }
    {
        auto s = open();
        s->setInt("a", 1);
    }
    ::chmod(dbPath().c_str(), 0644);
    auto again = open();
    EXPECT_EQ(mode(dbPath()), 0600u);
    EXPECT_EQ(again->getInt("a"), 1);
}

// A row a later build wrote (an unknown kind) or one edited by hand is not loaded, and is not
// deleted either: it is still in the file after this build has saved its own keys.
TEST_F(StorePersistence, RowsItCannotReadAreSkippedAndKept) {
    {
        auto s = open();
        s->setInt("ours", 1);
    }
    {
        auto raw = StoreFile::open(dbPath());
        ASSERT_NE(raw.file, nullptr) << raw.reason;
        auto inserted = raw.file->exec(
            "INSERT INTO prefs(key, kind, value) VALUES"
            "('future', 9, x'00'), ('wide', 0, 5000000000), ('huge', 1, 1e300)");
        ASSERT_TRUE(inserted) << inserted.error();
    }
    LogCapture log;
    {
        auto s = open();
        EXPECT_FALSE(s->hasKey("future"));
        EXPECT_FALSE(s->hasKey("wide"));
        EXPECT_FALSE(s->hasKey("huge")) << "a float beyond 32 bits is not read as infinity";
        EXPECT_EQ(s->getInt("ours"), 1);
        s->setInt("ours", 2);
        s->setInt("more", 3);
    }
    EXPECT_TRUE(log.contains("'future'"));
    EXPECT_TRUE(log.contains("'wide'"));
    EXPECT_TRUE(log.contains("'huge'"));

    auto raw = StoreFile::open(dbPath());
    ASSERT_NE(raw.file, nullptr);
    std::vector<StoreEntry> rows;
    std::vector<std::string> skipped;
    ASSERT_TRUE(raw.file->readAll(&rows, &skipped));
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(skipped.size(), 3u) << "the unreadable rows are still in the file";
}

}  // namespace
}  // namespace bw
