// A Busway process killed outright (SIGKILL: no destructors, no flush) loses only what it
// had not flushed, and leaves a store.db that the next run opens.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "StoreTestSupport.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace bw {
namespace {

void killAndReap(test::Child& child) {
    ASSERT_EQ(::kill(child.pid(), SIGKILL), 0);
    int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited by itself with status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST(StoreCrash, KilledProcessKeepsWhatItFlushed) {
    test::TempDir dir;
    test::Child child([&](int out) {
        auto s = test::openStore(dir.path());
        if (!s) return 1;
        s->setInt("coins", 250);
        s->setString("bus", "Kneeling Citaro");
        s->setFloat("volume", 0.75f);
        if (!s->flush()) return 2;
        s->setInt("coins", 999);  // after the flush: may be lost
        s->setInt("unsaved", 1);
        test::writeAll(out, "R");
        for (;;)
            ::pause();
    });
    ASSERT_EQ(child.read(1), "R");
    killAndReap(child);

    EXPECT_TRUE(test::fs::exists(dir.file("store.db-wal")));  // recovery is what is under test
    LogCapture log;
    auto s = test::openStore(dir.path());
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(log.contains("damaged"));
    EXPECT_EQ(s->getInt("coins"), 250);
    EXPECT_EQ(s->getString("bus"), "Kneeling Citaro");
    EXPECT_EQ(s->getFloat("volume"), 0.75f);
    EXPECT_FALSE(s->hasKey("unsaved"));  // writes wait for a flush point
}

// Killed at arbitrary moments while it flushes over and over, the process leaves whole
// transactions only: every key carries the same generation.
TEST(StoreCrash, KillDuringFlushesLeavesOneWholeGeneration) {
    test::TempDir dir;
    constexpr int kKeys = 400;
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back("route." + std::to_string(i) + ".best");

    int lastGeneration = 0;
    for (int delayUs : {0, 300, 1000, 2500, 6000, 12000, 25000}) {
        SCOPED_TRACE("killed " + std::to_string(delayUs) + " us after the first flush");
        test::Child child([&](int out) {
            auto s = test::openStore(dir.path());
            if (!s) return 1;
            bool reported = false;
            for (int32_t generation = s->getInt("generation") + 1;; ++generation) {
                for (const auto& key : keys)
                    s->setInt(key, generation);
                s->setInt("generation", generation);
                if (!s->flush()) return 2;
                if (!reported) test::writeAll(out, "R");
                reported = true;
            }
        });
        ASSERT_EQ(child.read(1), "R");
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        killAndReap(child);

        LogCapture log;
        auto s = test::openStore(dir.path());
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(log.contains("damaged"));
        int32_t generation = s->getInt("generation");
        EXPECT_GE(generation, lastGeneration + 1);
        for (const auto& key : keys) {
            ASSERT_EQ(s->getInt(key), generation) << key;
        }
        lastGeneration = generation;
    }
}

}  // namespace
}  // namespace bw
