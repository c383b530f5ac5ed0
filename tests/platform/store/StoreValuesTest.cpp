// What a key holds and what each read returns, the same for a file store and an in-memory one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "StoreTestSupport.h"
#include "platform/store/Store.h"

namespace bw {
namespace {

using test::openStore;

enum class Backing { Memory, File };

// Runs each TEST_P once per Backing on a fresh, empty store. Most checks read back without a
// flush, so they cover what the store answers while writes are still pending.
class StoreValues : public ::testing::TestWithParam<Backing> {
  protected:
    void SetUp() override {
        store_ = GetParam() == Backing::Memory ? Store::inMemory() : openStore(dir_.path());
        ASSERT_NE(store_, nullptr);
    }
    Store& s() { return *store_; }

    // Declared before store_ so that it is destroyed after it: a file store still has its
    // directory when it closes.
    test::TempDir dir_;
    std::unique_ptr<Store> store_;
};

INSTANTIATE_TEST_SUITE_P(Backings, StoreValues, ::testing::Values(Backing::Memory, Backing::File),
                         [](const auto& p) {
                             // gtest appends this to the test name, so it has to be unique and
                             // alphanumeric.
                             return p.param == Backing::Memory ? "InMemory" : "File";
                         });

TEST_P(StoreValues, AbsentKeyGivesDefaultsAndFallbacks) {
    EXPECT_EQ(s().getInt("missing"), 0);
    EXPECT_EQ(s().getInt("missing", 42), 42);
    EXPECT_EQ(s().getFloat("missing"), 0.0f);
    EXPECT_EQ(s().getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(s().getString("missing"), "");
    EXPECT_FALSE(s().hasKey("missing"));
    EXPECT_FALSE(s().get("missing").has_value());
    // Reading with a fallback must not create the key or mark it as changed.
    EXPECT_EQ(s().dirtyCount(), 0u);
    EXPECT_TRUE(s().entries().empty());
}

TEST_P(StoreValues, IntegersRoundTrip) {
    for (int32_t v : {0, 1, -1, 1000000, std::numeric_limits<int32_t>::min(),
                      std::numeric_limits<int32_t>::max()}) {
        s().setInt("n", v);
        EXPECT_EQ(s().getInt("n"), v);
        // The fallback tells a stored 0 from an absent key: for v = 0 this must give 0, not 7.
        EXPECT_EQ(s().getInt("n", 7), v);
        EXPECT_EQ(s().get("n"), StoreValue(v));
    }
}

TEST_P(StoreValues, FloatsRoundTripBitForBit) {
    for (float v :
         {0.0f, -0.0f, 1.5f, -3.25e-7f, std::numeric_limits<float>::max(),
          std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        s().setFloat("f", v);
        float got = s().getFloat("f", 99.0f);
        // -0.0f == 0.0f is true, so the comparison below cannot see a lost sign; signbit can.
        EXPECT_EQ(std::signbit(got), std::signbit(v)) << v;
        EXPECT_EQ(got, v);
    }
    s().setFloat("f", std::numeric_limits<float>::quiet_NaN());
    // NaN is unequal even to itself, hence isnan. The fallback is an ordinary number, so a key
    // that was not stored fails here.
    EXPECT_TRUE(std::isnan(s().getFloat("f", 1.0f)));
}

TEST_P(StoreValues, StringsRoundTrip) {
    // The explicit length 12 counts 8 letters, the nul and 3 more letters; without it the string
    // would end at the nul, after 8.
    const std::string cases[] = {
        "",
        "plain",
        "Grüße, 日本語, emoji \xF0\x9F\x9A\x8C",
        std::string("embedded\0nul", 12),
        std::string(10000, 'x'),
        "'); DROP TABLE prefs;--",
    };
    for (const auto& v : cases) {
        s().setString("text", v);
        EXPECT_EQ(s().getString("text"), v);
        // getString gives "" for an absent key as well, so for the empty case only this line
        // proves that something was stored.
        EXPECT_EQ(s().get("text"), StoreValue(v));
    }
}

TEST_P(StoreValues, LastWriteWinsEvenAcrossKinds) {
    s().setInt("k", 1);
    s().setInt("k", 2);
    EXPECT_EQ(s().getInt("k"), 2);
    s().setString("k", "now text");
    EXPECT_EQ(s().getString("k"), "now text");
    // The earlier 2 must be gone, not kept beside the text: the integer read falls back to -5.
    EXPECT_EQ(s().getInt("k", -5), -5);
    s().setFloat("k", 0.5f);
    EXPECT_EQ(s().getFloat("k"), 0.5f);
    EXPECT_EQ(s().getString("k"), "");
    // Five lines of mixed kinds still share one key, so one entry remains.
    EXPECT_EQ(s().entries().size(), 1u);
}

// A typed read of a key that holds another kind is answered as if the key were absent.
TEST_P(StoreValues, KindMismatchReadsAsAbsentButKeyExists) {
    s().setInt("int", 5);
    s().setFloat("float", 1.25f);
    s().setString("string", "7");

    EXPECT_EQ(s().getFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(s().getString("int"), "");
    EXPECT_EQ(s().getInt("float"), 0);
    EXPECT_EQ(s().getInt("float", 3), 3);
    EXPECT_EQ(s().getString("float"), "");
    // Text is not parsed as a number: "7" read as an integer gives the fallback 9. Likewise the
    // integer 5 above is not converted to 5.0f.
    EXPECT_EQ(s().getInt("string", 9), 9);
    EXPECT_EQ(s().getFloat("string"), 0.0f);
    for (const char* key : {"int", "float", "string"})
        EXPECT_TRUE(s().hasKey(key)) << key;
}

TEST_P(StoreValues, KeysAreCaseSensitive) {
    s().setInt("Volume", 1);
    s().setInt("volume", 2);
    EXPECT_EQ(s().getInt("Volume"), 1);
    EXPECT_EQ(s().getInt("volume"), 2);
    EXPECT_FALSE(s().hasKey("VOLUME"));
}

TEST_P(StoreValues, DirtyCountCountsKeysNotWrites) {
    s().setInt("a", 1);
    s().setInt("a", 2);
    s().setString("b", "x");
    // Three writes to two keys: a counts once although it was set twice.
    EXPECT_EQ(s().dirtyCount(), 2u);
    EXPECT_TRUE(s().flush());
    EXPECT_EQ(s().dirtyCount(), 0u);
    s().setInt("a", 3);
    // After a flush only the rewritten key is pending again; b keeps its value without counting.
    EXPECT_EQ(s().dirtyCount(), 1u);
    EXPECT_EQ(s().getString("b"), "x");
}

TEST_P(StoreValues, EntriesAreSortedByKeyWithLatestValues) {
    s().setString("zeta", "last");
    s().setInt("Alpha", 1);
    s().setFloat("alpha", 2.0f);
    s().setInt("beta", 3);
    s().setInt("beta", 4);
    auto entries = s().entries();
    ASSERT_EQ(entries.size(), 4u);
    // Upper case sorts before lower case ('A' is 65, 'a' is 97), so Alpha and alpha have a fixed
    // order. A comparison that ignored case would leave them tied.
    EXPECT_EQ(entries[0].key, "Alpha");
    EXPECT_EQ(entries[1].key, "alpha");
    EXPECT_EQ(entries[2].key, "beta");
    EXPECT_EQ(entries[3].key, "zeta");
    EXPECT_EQ(entries[1].value, StoreValue(2.0f));
    EXPECT_EQ(entries[2].value, StoreValue(int32_t(4)));
    EXPECT_EQ(entries[3].value, StoreValue(std::string("last")));
}

TEST(StoreInMemory, HasNoPathAndNeverFailsToFlush) {
    auto s = Store::inMemory();
    EXPECT_EQ(s->path(), "");
    s->setInt("a", 1);
    // With no file behind it, flush() still reports success and clears the dirty count, so callers
    // need no special case; the value stays readable.
    EXPECT_TRUE(s->flush());
    EXPECT_EQ(s->dirtyCount(), 0u);
    EXPECT_EQ(s->getInt("a"), 1);
}

}  // namespace
}  // namespace bw
