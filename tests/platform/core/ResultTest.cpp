/*
 * Checks that a result holds either a value or a failure and that the two are never mixed up. half
 * returns a Result<int>, and checkEven passes its failure on as a Status, so one table of inputs
 * exercises both types. The other tests cover string values, failures without text and values that
 * can only be moved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Result.h"

namespace bw::test {
namespace {

Result<int> half(int n) {
    if (n % 2 != 0) return Error{"half: " + std::to_string(n) + " is odd"};
    return n / 2;
}

Status checkEven(int n) {
    auto h = half(n);
    if (!h) return h.failure();
    return {};
}

TEST(ResultTest, AValueOrAFailureWithItsText) {
    struct Case {
        int n;
        bool ok;
        int value;
        std::string error;
    };
    // Zero is a success although it is falsy as an int, and the odd case expects -1 because that
    // is the fallback given to valueOr.
    for (const Case& c :
         {Case{4, true, 2, ""}, Case{0, true, 0, ""}, Case{3, false, -1, "half: 3 is odd"}}) {
        SCOPED_TRACE(c.n);
        Result<int> r = half(c.n);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(static_cast<bool>(r), c.ok);
        EXPECT_EQ(r.error(), c.error);
        EXPECT_EQ(r.valueOr(-1), c.value);
        Status s = checkEven(c.n);
        EXPECT_EQ(s.ok(), c.ok);
        EXPECT_EQ(s.error(), c.error);
    }
}

TEST(ResultTest, AStringValueIsNotAFailure) {
    // The text of a value and the text of a failure are different types.
    Result<std::string> value = std::string("not an error");
    Result<std::string> failed = Error{"an error"};
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(*value, "not an error");
    EXPECT_EQ(value.error(), "");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "an error");
}

TEST(ResultTest, AFailureWithoutTextStillFails) {
    Status s = Error{};
    EXPECT_FALSE(s.ok());
    Result<int> r = Error{};
    EXPECT_FALSE(r.ok());
}

TEST(ResultTest, HoldsAMoveOnlyValueAndGivesItUp) {
    Result<std::unique_ptr<int>> r = std::make_unique<int>(7);
    ASSERT_TRUE(r);
    EXPECT_EQ(**r, 7);
    // The unique_ptr cannot be copied, so r is cast to an rvalue to let value() hand over
    // ownership.
    std::unique_ptr<int> taken = std::move(r).value();
    EXPECT_EQ(*taken, 7);
}

}  // namespace
}  // namespace bw::test
