// JSON from outside the program comes back as a value or as a reason with a place, never as an
// exception: files and servers name the line and column of what they cannot hold.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/JsonText.h"

namespace bw {
namespace {

struct RefusedCase {
    const char* what;
    std::string text;
    const char* reason;  // the whole reason
};

TEST(JsonText, WhatCannotBeHeldIsRefusedNamingWhereItStands) {
    const RefusedCase cases[] = {
        {"number too large", R"({"a":[1e400,0]})",
         "line 1, column 7: number overflow parsing '1e400'"},
        {"negative number too large", "{\"a\":\n  -1e400}",
         "line 2, column 3: number overflow parsing '-1e400'"},
        // The same text inside a string, or as part of a longer number, is not the one.
        {"same text in a string first", "{\"1e400\":\"x 1e400\",\n\"b\":1e400}",
         "line 2, column 5: number overflow parsing '1e400'"},
        {"a longer number holding the text first", R"({"a":21e400,"b":1e400})",
         "line 1, column 6: number overflow parsing '21e400'"},
        {"nesting", std::string(100000, '[') + std::string(100000, ']'),
         "nesting deeper than 64 levels at line 1, column 65"},
        {"torn", "{\"a\":\n",
         "line 2, column 1: syntax error while parsing value - unexpected end "
         "of input; expected '[', '{', or a literal"},
    };
    for (const auto& c : cases) {
        auto read = parseJsonText(c.text);
        EXPECT_FALSE(read) << c.what;
        EXPECT_EQ(read.error(), c.reason) << c.what;
    }
}

TEST(JsonText, NumbersThatFitAndDeepTextInStringsAreRead) {
    const std::string text = R"({"a":1e308,"b":"[[[[)" + std::string(100, '[') + R"(","c":-0.5})";
    auto read = parseJsonText(text);
    ASSERT_TRUE(read) << read.error();
    const nlohmann::json& out = *read;
    EXPECT_DOUBLE_EQ(out["a"].get<double>(), 1e308);
    EXPECT_DOUBLE_EQ(out["c"].get<double>(), -0.5);
}

TEST(JsonText, AnOutOfRangeMessageWithoutANumberHasNoPlace) {
    EXPECT_EQ(outOfRangeNumberOffset("{\"a\":1}", "something else"), std::string::npos);
    EXPECT_EQ(outOfRangeNumberOffset("{\"a\":1}", "number overflow parsing '2'"),
              std::string::npos);
}

}  // namespace
}  // namespace bw
