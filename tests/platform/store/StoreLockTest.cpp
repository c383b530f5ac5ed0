// One process per data directory.
#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace bw {
namespace {

// Opens the directory in a child; returns "opened" or the error the child got.
std::string openInChild(const std::string& dataDir) {
    test::Child child([&](int out) {
        std::string error;
        auto s = Store::open(dataDir, &error);
        test::writeAll(out, s ? std::string("opened") : error);
        return 0;
    });
    std::string said = child.readToEnd();
    int status = child.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return said;
}

TEST(StoreLock, SecondProcessIsRefusedWithTheDirectoryNamed) {
    test::TempDir dir;
    auto held = Store::open(dir.path());
    ASSERT_NE(held, nullptr);
    held->setInt("mine", 1);

    std::string said = openInChild(dir.path());
    EXPECT_NE(said, "opened");
    EXPECT_NE(said.find("another Busway process"), std::string::npos) << said;
    EXPECT_NE(said.find(dir.path()), std::string::npos) << said;

    EXPECT_EQ(held->getInt("mine"), 1);
    EXPECT_TRUE(held->flush());
}

TEST(StoreLock, LockIsReleasedWithTheStore) {
    test::TempDir dir;
    Store::open(dir.path()).reset();
    EXPECT_EQ(openInChild(dir.path()), "opened");
    EXPECT_NE(Store::open(dir.path()), nullptr);
}

TEST(StoreLock, SecondOpenInTheSameProcessIsRefusedAndLogged) {
    test::TempDir dir;
    auto held = Store::open(dir.path());
    ASSERT_NE(held, nullptr);
    LogCapture log;
    std::string error;
    EXPECT_EQ(Store::open(dir.path(), &error), nullptr);
    EXPECT_NE(error.find("another Busway process"), std::string::npos) << error;
    EXPECT_EQ(log.countExact(error), 1);
}

TEST(StoreLock, OtherDirectoriesAreIndependent) {
    test::TempDir a, b;
    auto first = Store::open(a.path());
    auto second = Store::open(b.path());
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
}

TEST(StoreLock, UnusableDataDirectoryIsRefusedWithItsName) {
    test::TempDir dir;
    test::writeFile(dir.file("plain-file"), "x");
    std::string dataDir = dir.file("plain-file/sub");
    std::string error;
    EXPECT_EQ(Store::open(dataDir, &error), nullptr);
    EXPECT_NE(error.find(dataDir), std::string::npos) << error;
    EXPECT_EQ(Store::open("", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace bw
