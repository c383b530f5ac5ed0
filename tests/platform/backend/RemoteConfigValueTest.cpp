/*
 * Checks how text is read as typed values and how JSON bodies and files become flat maps of text.
 * A JSON body goes through parseConfigDocument, which turns each value into text, and ConfigValue
 * later reads such text as a bool, double or integer. DefaultValue goes the other way, from a
 * typed value to text. Failures come back as an error string, of which the tests match only a
 * telling part. The file tests each work in their own temporary directory.
 */
#include "platform/backend/RemoteConfigValue.h"

#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "platform/backend/RemoteConfigDocument.h"

namespace bw {
namespace {

// Case and surrounding whitespace are ignored, and text outside the accepted words reads as false.
// So "2" is false although it is a nonzero number, and "truee" shows that the whole word has to
// match.
TEST(ConfigValueReading, AsBool) {
    const std::pair<const char*, bool> cases[] = {
        {"true", true},   {"TRUE", true},   {"True", true},
        {"1", true},      {"yes", true},    {"Y", true},
        {"on", true},     {"t", true},      {"  true \n", true},
        {"false", false}, {"0", false},     {"no", false},
        {"off", false},   {"", false},      {"2", false},
        {"truee", false}, {"maybe", false}, {"ca-app-pub-1/2", false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ConfigValue(text, ConfigValueSource::Remote).asBool(), expected)
            << '"' << text << '"';
    }
}

TEST(ConfigValueReading, AsDouble) {
    // The whole trimmed text must be a number: " 42 " gives 42, but "12abc" gives 0 rather than
    // the 12 a prefix parse would return.
    const std::pair<const char*, double> cases[] = {
        {"1.5", 1.5}, {"-2", -2.0}, {"+3", 3.0},    {" 42 ", 42.0}, {"1e3", 1000.0}, {"0.1", 0.1},
        {"", 0.0},    {"abc", 0.0}, {"12abc", 0.0}, {"1.5.2", 0.0}, {"true", 0.0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_DOUBLE_EQ(ConfigValue(text, ConfigValueSource::Remote).asDouble(), expected)
            << '"' << text << '"';
    }
}

TEST(ConfigValueReading, AsLong) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so reading through asDouble would
    // give a neighbouring number. "1.5" gives 0 instead of being cut to 1, and a value beyond 64
    // bits gives 0 instead of the nearest limit.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"7", 7},
        {"-7", -7},
        {"+7", 7},
        {"9007199254740993", 9007199254740993LL},
        {"1.5", 0},
        {"x", 0},
        {"99999999999999999999", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ConfigValue(text, ConfigValueSource::Remote).asLong(), expected) << text;
    }
}

TEST(ConfigValueReading, AnUnknownKeyReadsEmpty) {
    // A default-constructed value stands for a key that was not found: the Static source marks it,
    // while its reads give the same results as empty text.
    ConfigValue none;
    EXPECT_EQ(none.source(), ConfigValueSource::Static);
    EXPECT_EQ(none.asString(), "");
    EXPECT_DOUBLE_EQ(none.asDouble(), 0.0);
    EXPECT_FALSE(none.asBool());
}

TEST(DefaultValueText, NumbersAndBoolsBecomeCanonicalText) {
    // A literal has to stay text. Pointer to bool is a standard conversion and would win over a
    // conversion to std::string, so without care this would become "true".
    EXPECT_EQ(DefaultValue("ca-app-pub-3940256099942544/6300978111").text(),
              "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(DefaultValue(std::string("s")).text(), "s");
    EXPECT_EQ(DefaultValue(true).text(), "true");
    EXPECT_EQ(DefaultValue(false).text(), "false");
    EXPECT_EQ(DefaultValue(5).text(), "5");
    EXPECT_EQ(DefaultValue(-12L).text(), "-12");
    EXPECT_EQ(DefaultValue(1.5).text(), "1.5");
    // The shortest text that reads back equal is expected; 17 digits would give
    // 0.10000000000000001.
    EXPECT_EQ(DefaultValue(0.1).text(), "0.1");
    // Whole doubles lose their fraction, matching the "whole" entry below, where 2.0 in a document
    // also becomes "2".
    EXPECT_EQ(DefaultValue(2.0).text(), "2");
    EXPECT_EQ(DefaultValue(1.5f).text(), "1.5");
}

struct DocumentCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::string body;
    bool ok;
    ConfigValues values;
    // Part of the expected error, looked at only when ok is false.
    const char* errorPart;
};

class ConfigDocuments : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(ConfigDocuments, Parse) {
    const auto& c = GetParam();
    const ConfigDocument doc = parseConfigDocument(c.body);
    EXPECT_EQ(doc.ok(), c.ok) << doc.error;
    // Compared for refused bodies too, so an error must leave no partial result:
    // {"a":"1","b":null} yields an empty map although "a" was readable.
    EXPECT_EQ(doc.values, c.values);
    if (!c.ok) {
        EXPECT_NE(doc.error.find(c.errorPart), std::string::npos) << doc.error;
    }
}

// Nested objects are kept as compact JSON text under their top-level key. "42" and the array are
// valid JSON but not objects, so they get a different error from torn text. 1e400 is beyond the
// range of a double, about 1.8e308, and is refused rather than read as infinity.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConfigDocuments,
    ::testing::Values(
        DocumentCase{"Mixed",
                     R"({"s":"x","i":5,"neg":-3,"f":1.5,"whole":2.0,"b":true,"n":false})",
                     true,
                     {{"s", "x"},
                      {"i", "5"},
                      {"neg", "-3"},
                      {"f", "1.5"},
                      {"whole", "2"},
                      {"b", "true"},
                      {"n", "false"}},
                     ""},
        DocumentCase{"Empty", "{}", true, {}, ""},
        DocumentCase{
            "Nested", R"({"layout":{"a":[1,2]}})", true, {{"layout", R"({"a":[1,2]})"}}, ""},
        DocumentCase{"Utf8", "{\"k\":\"\xC3\xBC\"}", true, {{"k", "\xC3\xBC"}}, ""},
        DocumentCase{"Torn", R"({"Admob_Banner_Id": "ca-app)", false, {}, "not valid JSON"},
        DocumentCase{"Array", R"(["a","b"])", false, {}, "an array, not a JSON object"},
        DocumentCase{"Text", "hello", false, {}, "not valid JSON"},
        DocumentCase{"Number", "42", false, {}, "a number, not a JSON object"},
        DocumentCase{"Blank", "", false, {}, "not valid JSON"},
        DocumentCase{"NullValue", R"({"a":"1","b":null})", false, {}, "key 'b' is null"},
        // Dumping this value back to text once ran the HTTP worker out of stack.
        DocumentCase{"DeepValue",
                     "{\"UseTestAds\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
                     false,
                     {},
                     "nesting deeper than 64 levels"},
        DocumentCase{"HugeNumber", R"({"UseTestAds":1e400})", false, {}, "not valid JSON"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ConfigCacheFile, WrittenAndReadBack) {
    test::TempDir dir;
    const std::string path = dir.file("sub/remote_config_cache.json");
    // The non-ASCII value shows that UTF-8 bytes survive the round trip.
    const ConfigValues values = {{"a", "1"}, {"b", "t\xC3\xA9xt"}};
    auto saved = writeConfigCache(path, values, 1234.5);
    ASSERT_TRUE(saved) << saved.error();
    const ConfigCache cache = readConfigCache(path);
    EXPECT_TRUE(cache.found);
    EXPECT_TRUE(cache.error.empty()) << cache.error;
    EXPECT_EQ(cache.values, values);
    EXPECT_DOUBLE_EQ(cache.fetchTime, 1234.5);
    // The write goes through a temporary file beside the target, which must not remain after
    // success.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// No file gives found == false with an empty error, so a caller can tell an absent cache from a
// damaged one.
TEST(ConfigCacheFile, MissingIsNotAnError) {
    test::TempDir dir;
    const ConfigCache cache = readConfigCache(dir.file("none.json"));
    EXPECT_FALSE(cache.found);
    EXPECT_TRUE(cache.error.empty());
}

TEST(ConfigCacheFile, DamageIsNamed) {
    test::TempDir dir;
    // Cached values must already be strings: the number 1 is refused with its key named, whereas
    // parseConfigDocument would turn it into "1".
    const std::pair<const char*, const char*> cases[] = {
        {"{\"values\":{\"a\":", "not valid JSON"},
        {"[]", "no \"values\" object"},
        {"{\"values\":[]}", "no \"values\" object"},
        {"{\"values\":{\"a\":1}}", "key 'a'"},
        {"{\"values\":{\"a\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]"
         "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}}",
         "nesting deeper than 64 levels"},
    };
    for (const auto& [text, part] : cases) {
        test::writeFile(dir.file("cache.json"), text);
        const ConfigCache cache = readConfigCache(dir.file("cache.json"));
        // A damaged file still counts as found; only the error tells it from a good one.
        EXPECT_TRUE(cache.found);
        EXPECT_NE(cache.error.find(part), std::string::npos) << text << " -> " << cache.error;
        EXPECT_TRUE(cache.values.empty());
    }
}

// New content goes to the temporary path first, so a failure there happens before the old file is
// touched.
TEST(ConfigCacheFile, AFailedWriteKeepsTheOldCache) {
    test::TempDir dir;
    const std::string path = dir.file("cache.json");
    ASSERT_TRUE(writeConfigCache(path, {{"a", "old"}}, 1));
    std::filesystem::create_directory(path + ".tmp");  // the temp file cannot be created
    auto saved = writeConfigCache(path, {{"a", "new"}}, 2);
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.error().find(path + ".tmp"), std::string::npos) << saved.error();
    // Reading back "old" proves that the failed write neither emptied nor replaced the cache.
    EXPECT_EQ(readConfigCache(path).values, (ConfigValues{{"a", "old"}}));
}

TEST(ConfigFile, ReadsAndCapsTheFile) {
    test::TempDir dir;
    test::writeFile(dir.file("ok.json"), R"({"UseTestAds":"true"})");
    EXPECT_EQ(readConfigFile(dir.file("ok.json"), 1024).values,
              (ConfigValues{{"UseTestAds", "true"}}));

    // The body is 6 + 2000 + 2 = 2008 bytes and valid JSON, so only the 1024-byte limit can refuse
    // it.
    test::writeFile(dir.file("big.json"), "{\"k\":\"" + std::string(2000, 'x') + "\"}");
    const ConfigDocument big = readConfigFile(dir.file("big.json"), 1024);
    EXPECT_NE(big.error.find("larger than 1 KiB"), std::string::npos) << big.error;

    // Unlike a missing cache, a missing config file is an error, and the message carries its path.
    const ConfigDocument missing = readConfigFile(dir.file("missing.json"), 1024);
    EXPECT_NE(missing.error.find(dir.file("missing.json")), std::string::npos) << missing.error;
}

}  // namespace
}  // namespace bw
