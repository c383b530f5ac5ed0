// A store.db that cannot be used is moved aside, never deleted, and the game starts with an
// empty store that works.
#include <gtest/gtest.h>

#include <functional>

#include "StoreTestSupport.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "platform/store/StoreFile.h"

namespace bw {
namespace {

using test::openStore;
using test::TempDir;

std::string garbage(size_t n) {
    std::string bytes(n, '\0');
    uint32_t x = 0x9E3779B9u;
    for (auto& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    return bytes;
}

// A real store with enough rows to span many pages, closed so everything is in store.db.
void writeRealStore(const TempDir& dir) {
    auto s = openStore(dir.path());
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 300; ++i)
        s->setString("key." + std::to_string(i), std::string(200, 'v'));
}

void rawSql(const std::string& path, const std::string& sql) {
    auto raw = StoreFile::open(path);
    ASSERT_NE(raw.file, nullptr) << raw.reason;
    auto done = raw.file->exec(sql);
    ASSERT_TRUE(done) << done.error();
}

struct Damage {
    const char* name;
    std::function<void(const TempDir&)> make;  // leaves a damaged store.db in the directory
};

const Damage kDamages[] = {
    {"GarbageBytes", [](const TempDir& d) { test::writeFile(d.file("store.db"), garbage(8192)); }},
    {"TextFile",
     [](const TempDir& d) { test::writeFile(d.file("store.db"), "volume=3\nname=Ana\n"); }},
    {"HeaderOnly",
     [](const TempDir& d) {
         writeRealStore(d);
         test::writeFile(d.file("store.db"), test::readFile(d.file("store.db")).substr(0, 100));
     }},
    {"OverwrittenPages",
     [](const TempDir& d) {
         writeRealStore(d);
         std::string bytes = test::readFile(d.file("store.db"));
         ASSERT_GT(bytes.size(), 6 * 4096u);
         bytes.replace(4096, 4 * 4096, garbage(4 * 4096));
         test::writeFile(d.file("store.db"), bytes);
     }},
    {"WrongColumns",
     [](const TempDir& d) {
         writeRealStore(d);
         rawSql(d.file("store.db"), "DROP TABLE prefs; CREATE TABLE prefs(name TEXT, data BLOB)");
     }},
    {"KeyNotUnique",
     [](const TempDir& d) {
         writeRealStore(d);
         rawSql(d.file("store.db"),
                "DROP TABLE prefs; CREATE TABLE prefs(key TEXT, kind INTEGER, value)");
     }},
    // A flipped byte in a row's key, its index entry untouched: quick_check passes it, and
    // writes to "Coin" would go to a row nobody finds again.
    {"IndexOutOfStepWithRows",
     [](const TempDir& d) {
         {
             auto s = openStore(d.path());
             ASSERT_NE(s, nullptr);
             s->setInt("Coin", 1500);
             s->setInt("levels", 3);
         }
         std::string bytes = test::readFile(d.file("store.db"));
         // The prefs table is the first page after the schema; its index comes after it.
         const size_t row = bytes.find("Coin", 4096);
         ASSERT_NE(row, std::string::npos);
         ASSERT_LT(row, 2 * 4096u) << "the key's row is not on the table's page";
         bytes[row] = 'X';
         test::writeFile(d.file("store.db"), bytes);
     }},
    {"SomeoneElsesDatabase",
     [](const TempDir& d) {
         writeRealStore(d);
         rawSql(d.file("store.db"), "DROP TABLE prefs; CREATE TABLE photos(id INTEGER, jpeg BLOB)");
     }},
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

// The moved main files, without the -wal and -shm that go with them.
std::vector<std::string> movedDatabases(const TempDir& dir) {
    std::vector<std::string> names;
    for (auto& name : test::filesStartingWith(dir.path(), "store.db.damaged-")) {
        bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (!companion) names.push_back(name);
    }
    return names;
}

class StoreDamage : public ::testing::TestWithParam<Damage> {};

INSTANTIATE_TEST_SUITE_P(Kinds, StoreDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_P(StoreDamage, IsMovedAsideWithOneErrorAndTheStoreStartsEmpty) {
    TempDir dir;
    GetParam().make(dir);
    if (HasFatalFailure()) return;
    const std::string db = dir.file("store.db");
    const std::string damagedBytes = test::readFile(db);

    LogCapture log;
    auto s = openStore(dir.path());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->entries().empty());

    auto aside = movedDatabases(dir);
    ASSERT_EQ(aside.size(), 1u);
    const std::string asidePath = dir.file(aside[0]);
    EXPECT_TRUE(test::readFile(asidePath) == damagedBytes) << "the moved file was changed";

    int errors = 0;
    for (const auto& line : log.lines()) {
        if (line.level != LogLevel::Error) continue;
        ++errors;
        EXPECT_NE(line.text.find(db), std::string::npos) << line.text;
        EXPECT_NE(line.text.find(asidePath), std::string::npos) << line.text;
    }
    EXPECT_EQ(errors, 1);

    s->setInt("fresh", 1);
    ASSERT_TRUE(s->flush());
    s.reset();
    LogCapture again;
    s = openStore(dir.path());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getInt("fresh"), 1);
    EXPECT_FALSE(again.contains("damaged"));
    EXPECT_EQ(movedDatabases(dir).size(), 1u);
}

TEST(StoreDamageCompanions, WalAndShmMoveWithTheDatabase) {
    TempDir dir;
    test::writeFile(dir.file("store.db"), garbage(4096));
    test::writeFile(dir.file("store.db-wal"), "stale wal");
    test::writeFile(dir.file("store.db-shm"), "stale shm");

    auto s = openStore(dir.path());
    ASSERT_NE(s, nullptr);
    auto aside = movedDatabases(dir);
    ASSERT_EQ(aside.size(), 1u);
    const std::string moved = dir.file(aside[0]);
    EXPECT_EQ(test::readFile(moved + "-wal"), "stale wal");
    // The -shm is only an index that SQLite rebuilds, so its bytes may change; it must move.
    EXPECT_TRUE(test::fs::exists(moved + "-shm"));
    EXPECT_FALSE(test::fs::exists(dir.file("store.db-wal")) &&
                 test::readFile(dir.file("store.db-wal")) == "stale wal");
}

TEST(StoreDamageCompanions, ASecondDamageInTheSameSecondGetsItsOwnName) {
    TempDir dir;
    for (int round = 0; round < 2; ++round) {
        test::writeFile(dir.file("store.db"), garbage(4096 + size_t(round)));
        auto s = openStore(dir.path());
        ASSERT_NE(s, nullptr);
    }
    auto aside = movedDatabases(dir);
    ASSERT_EQ(aside.size(), 2u);
    std::vector<size_t> sizes;
    for (const auto& name : aside)
        sizes.push_back(test::fs::file_size(dir.file(name)));
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<size_t>{4096, 4097}));
}

// SQLite treats a zero-length file as a new, empty database; that is not damage.
TEST(StoreDamageCompanions, EmptyFileIsANewStoreNotDamage) {
    TempDir dir;
    test::writeFile(dir.file("store.db"), "");
    LogCapture log;
    auto s = openStore(dir.path());
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(log.contains("damaged"));
    EXPECT_TRUE(test::filesStartingWith(dir.path(), "store.db.damaged-").empty());
    s->setInt("a", 1);
    EXPECT_TRUE(s->flush());
}

}  // namespace
}  // namespace bw
