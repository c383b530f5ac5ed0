// One process per data directory.
#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace bw {
namespace {

using test::openStore;

// Opens the directory in a child; returns "opened" or the error the child got.
std::string openInChild(const std::string& dataDir) {
    test::Child child([&](int out) {
        auto s = Store::open(dataDir);
        test::writeAll(out, s ? std::string("opened") : s.error());
        return 0;
    });
    // Reading to the end comes before wait(), since a child blocked on a full pipe would never
    // exit. The pipe closes after the body has returned and its store is gone, so the caller can
    // open the directory next.
    std::string said = child.readToEnd();
    int status = child.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return said;
}

TEST(StoreLock, SecondProcessIsRefusedWithTheDirectoryNamed) {
    test::TempDir dir;
    auto held = openStore(dir.path());
    ASSERT_NE(held, nullptr);
    held->setInt("mine", 1);

    std::string said = openInChild(dir.path());
    EXPECT_NE(said, "opened");
    EXPECT_NE(said.find("another Busway process"), std::string::npos) << said;
    EXPECT_NE(said.find(dir.path()), std::string::npos) << said;

    // The refused attempt must leave the holder's unsaved key and its ability to write untouched.
    EXPECT_EQ(held->getInt("mine"), 1);
    EXPECT_TRUE(held->flush());
}

TEST(StoreLock, LockIsReleasedWithTheStore) {
    test::TempDir dir;
    // The store is destroyed within this statement, so the child should find the directory free;
    // the child's own lock must then be gone for the last open.
    openStore(dir.path()).reset();
    EXPECT_EQ(openInChild(dir.path()), "opened");
    EXPECT_NE(openStore(dir.path()), nullptr);
}

TEST(StoreLock, SecondOpenInTheSameProcessIsRefusedAndLogged) {
    test::TempDir dir;
    auto held = openStore(dir.path());
    ASSERT_NE(held, nullptr);
    LogCapture log;
    // A lock owned per process, such as a POSIX fcntl record lock, would let this second open
    // through; two stores in one process must exclude each other too.
    auto refused = Store::open(dir.path());
    EXPECT_FALSE(refused);
    const std::string& error = refused.error();
    EXPECT_NE(error.find("another Busway process"), std::string::npos) << error;
    EXPECT_EQ(log.countExact(error), 1);
}

TEST(StoreLock, OtherDirectoriesAreIndependent) {
    test::TempDir a, b;
    auto first = openStore(a.path());
    auto second = openStore(b.path());
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
}

TEST(StoreLock, UnusableDataDirectoryIsRefusedWithItsName) {
    test::TempDir dir;
    test::writeFile(dir.file("plain-file"), "x");
    // A regular file stands where a parent directory is needed, so this path cannot be created
    // whatever the permissions.
    std::string dataDir = dir.file("plain-file/sub");
    auto refused = Store::open(dataDir);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error().find(dataDir), std::string::npos) << refused.error();
    auto noDir = Store::open("");
    EXPECT_FALSE(noDir);
    EXPECT_FALSE(noDir.error().empty());
}

}  // namespace
}  // namespace bw
