// The process-wide store that game code reaches through store().
#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "platform/store/Store.h"

namespace bw {
namespace {

class CurrentStore : public ::testing::Test {
  protected:
    // The current store outlives each test, so it is dropped here to keep one test's keys out of
    // the next.
    void TearDown() override { releaseStore(); }
};

TEST_F(CurrentStore, BeforeSetStoreItIsAWorkingInMemoryStore) {
    releaseStore();
    EXPECT_EQ(store().path(), "");
    store().setInt("early", 3);
    EXPECT_EQ(store().getInt("early"), 3);
}

TEST_F(CurrentStore, SetStoreInstallsItAndReleaseHandsItBack) {
    test::TempDir dir;
    auto opened = test::openStore(dir.path());
    ASSERT_NE(opened, nullptr);
    // Taken before the move, which leaves opened null.
    Store* raw = opened.get();
    setStore(std::move(opened));
    EXPECT_EQ(&store(), raw);
    store().setString("player", "Ana");

    auto back = releaseStore();
    EXPECT_EQ(back.get(), raw);
    EXPECT_EQ(back->getString("player"), "Ana");
    // back still owns the old store, so its address cannot have been reused: a different address
    // means a different store.
    EXPECT_NE(&store(), raw);
    EXPECT_FALSE(store().hasKey("player"));
}

TEST_F(CurrentStore, ReplacingTheStoreFlushesTheOldOne) {
    test::TempDir dir;
    setStore(test::openStore(dir.path()));
    store().setInt("saved.on.replace", 1);
    // No flush() is called here: the replacement alone has to save the key and let go of the
    // directory, or the reopen below is refused.
    setStore(Store::inMemory());
    auto reopened = test::openStore(dir.path());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getInt("saved.on.replace"), 1);
}

}  // namespace
}  // namespace bw
