// The store game code reaches through store(): the process's, or a world's own.
#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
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

// A world given a store of its own reads and writes it, through store() while it is current;
// a world without one, and code outside any world, use the process's. The world's store
// goes with the world, flushed as it closes.
TEST_F(CurrentStore, AWorldMayUseAStoreOfItsOwn) {
    test::TempDir dir;
    ComponentRegistry registry;
    store().setInt("process", 1);
    auto plain = std::make_unique<World>(registry, "no-assets");
    auto guest = std::make_unique<World>(registry, "no-assets");
    std::shared_ptr<Store> own = test::openStore(dir.path());
    ASSERT_NE(own, nullptr);
    useStore(*guest, own);
    Store* guestStore = own.get();
    own.reset();  // the world holds it now

    EXPECT_EQ(&storeOf(*guest), guestStore);
    EXPECT_EQ(store().getInt("process"), 0) << "the current world is the guest";
    store().setInt("guest", 2);
    {
        World::CurrentScope current(*plain);
        EXPECT_EQ(store().getInt("process"), 1) << "a world without its own uses the process's";
        EXPECT_FALSE(store().hasKey("guest"));
    }
    guest.reset();
    EXPECT_FALSE(store().hasKey("guest"));
    plain.reset();
    EXPECT_EQ(store().getInt("process"), 1) << "outside any world: the process's";
    auto reopened = test::openStore(dir.path());
    ASSERT_NE(reopened, nullptr) << "the guest's store let go of its data directory";
    EXPECT_EQ(reopened->getInt("guest"), 2) << "flushed as it closed with its world";
}

}  // namespace
}  // namespace bw
