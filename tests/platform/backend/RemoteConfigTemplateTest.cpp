// Remote configuration read from a Remote Config template, the document the remote
// configuration REST API serves and its console exports.
#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "platform/backend/RemoteConfig.h"
#include "platform/core/Log.h"
#include "support/LoopbackConfigServer.h"

namespace bw {
namespace {

// As the console's "Download current config file" writes it: conditions, conditional and
// in-app default values, a group, a version block.
constexpr const char* kExportedTemplate = R"({
  "conditions": [
    {"name": "iOS users", "expression": "device.os == 'ios'", "tagColor": "BLUE"},
    {"name": "Half", "expression": "percent <= 50", "tagColor": "GREEN"}
  ],
  "parameters": {
    "Admob_AppOpen_ANDROID": {
      "defaultValue": {"value": "ca-app-pub-1/appopen"},
      "conditionalValues": {"iOS users": {"value": "ca-app-pub-1/other"}},
      "description": "App-open unit",
      "valueType": "STRING"
    },
    "countdown_seconds": {"defaultValue": {"value": "5"}, "valueType": "NUMBER"},
    "fill_ratio": {"defaultValue": {"value": "0.75"}, "valueType": "NUMBER"},
    "use_remote_units": {
      "defaultValue": {"value": "true"},
      "conditionalValues": {"Half": {"value": "false"}},
      "valueType": "BOOLEAN"
    },
    "left_to_the_game": {"defaultValue": {"useInAppDefault": true}, "valueType": "STRING"},
    "untyped": {"defaultValue": {"value": "plain"}}
  },
  "parameterGroups": {
    "Banners": {
      "description": "The banner slots",
      "parameters": {
        "Admob_Banner_ANDROID_0": {"defaultValue": {"value": "ca-app-pub-1/banner0"},
                                   "valueType": "STRING"},
        "banner_layout": {"defaultValue": {"value": "{\"slots\": [0, 1]}"}, "valueType": "JSON"}
      }
    }
  },
  "version": {"versionNumber": "28", "updateTime": "2026-12-01T10:00:00.000000Z",
              "updateOrigin": "CONSOLE", "updateType": "INCREMENTAL_UPDATE"}
})";

// Reading flattens the template: parameters inside a group join the top-level ones under their own
// names, without the group's. left_to_the_game is missing from the result because it defers to the
// in-app default, and banner_layout comes out as JSON text with its escapes resolved.
TEST(RemoteConfigTemplate, AnExportedTemplateReadsAsItsDefaultValues) {
    const ConfigDocument doc = parseConfigDocument(kExportedTemplate);
    ASSERT_TRUE(doc.ok()) << doc.error;
    EXPECT_EQ(doc.values, (ConfigValues{{"Admob_AppOpen_ANDROID", "ca-app-pub-1/appopen"},
                                        {"countdown_seconds", "5"},
                                        {"fill_ratio", "0.75"},
                                        {"use_remote_units", "true"},
                                        {"untyped", "plain"},
                                        {"Admob_Banner_ANDROID_0", "ca-app-pub-1/banner0"},
                                        {"banner_layout", R"({"slots": [0, 1]})"}}));
    // The first count is the length of the conditions list. The second adds up the overrides
    // inside parameters: one in Admob_AppOpen_ANDROID and one in use_remote_units.
    EXPECT_EQ(doc.note,
              "the template's 2 conditions (2 conditional values) are not evaluated here; every "
              "parameter takes its default value");
    EXPECT_EQ(
        parseConfigDocument(R"({"parameters": {"a": {"defaultValue": {"value": "1"}}}})").note, "")
        << "nothing to say without conditions";
}

// Fetched over http(s) or from a file, the template gives the game the values it asks for,
// typed, with one line saying the conditions were not evaluated.
TEST(RemoteConfigTemplate, FetchedFromAServerOrAFileTheGameReadsItsValues) {
    test::TempDir dir;
    test::LoopbackConfigServer server;
    server.body = kExportedTemplate;
    const std::string file = dir.file("exported.json");
    test::writeFile(file, kExportedTemplate);
    // The same text is read once over http and once from disk, and both passes must satisfy
    // identical checks.
    for (const std::string& address : {server.url(), file}) {
        // Declared before rc, which is built on it, so it is destroyed after it.
        HttpClient http;
        RemoteConfig rc({address, "", {}, 60.0}, http);
        // One default has no value in the template and must survive activation; the other, 3, must
        // give way to the template's 5.
        rc.setDefaults({{"left_to_the_game", "the game's own"}, {"countdown_seconds", 3}});
        // Capturing starts before the fetch, so the count at the end covers fetching and
        // activating together.
        LogCapture log;
        auto result = std::make_shared<std::optional<TaskResult>>();
        rc.fetch(0, [result](const TaskResult& r) { *result = r; });
        ASSERT_TRUE(test::pumpUntil([&] { return result->has_value(); }));
        ASSERT_EQ((*result)->status, TaskStatus::Completed) << (*result)->error;
        // Only records that the completion ran; whether anything changed is not looked at here.
        auto activated = std::make_shared<bool>(false);
        rc.activate([activated](bool) { *activated = true; });
        ASSERT_TRUE(test::pumpUntil([&] { return *activated; }));

        EXPECT_EQ(rc.getValue("Admob_AppOpen_ANDROID").asString(), "ca-app-pub-1/appopen");
        EXPECT_EQ(rc.getValue("Admob_Banner_ANDROID_0").asString(), "ca-app-pub-1/banner0");
        // Template values are all text, so the typed getters do the converting: "5" reads as the
        // number 5.
        EXPECT_EQ(rc.getValue("countdown_seconds").asLong(), 5);
        EXPECT_EQ(rc.getValue("countdown_seconds").source(), ConfigValueSource::Remote);
        EXPECT_DOUBLE_EQ(rc.getValue("fill_ratio").asDouble(), 0.75);
        EXPECT_TRUE(rc.getValue("use_remote_units").asBool());
        EXPECT_EQ(rc.getValue("left_to_the_game").asString(), "the game's own");
        // The source tells a caller that this text came from setDefaults() even though the
        // template mentions the key.
        EXPECT_EQ(rc.getValue("left_to_the_game").source(), ConfigValueSource::Default);
        EXPECT_EQ(log.count("conditions (2 conditional values) are not evaluated here"), 1)
            << address;
    }
}

// Without the template's own keys the object is read as plain name and value pairs. Numbers and
// booleans are stored as text, so 2 becomes "2" and false becomes "false".
TEST(RemoteConfigTemplate, TheFlatObjectStillReads) {
    const ConfigDocument doc = parseConfigDocument(R"({"a": "x", "n": 2, "b": false})");
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(doc.values, (ConfigValues{{"a", "x"}, {"n", "2"}, {"b", "false"}}));
}

TEST(RemoteConfigTemplate, AHalfUnderstoodTemplateIsRefusedNamingTheParameter) {
    // error is a fragment to be found in the full message, so a case may quote only the part that
    // matters to it.
    struct Case {
        const char* body;
        const char* error;
    } cases[] = {
        {R"({"parameters": {"k": {"defaultValue": {"value": "maybe"}, "valueType": "BOOLEAN"}}})",
         R"(parameter 'k' is of type BOOLEAN but its value "maybe" is not "true" or "false")"},
        {R"({"parameters": {"k": {"defaultValue": {"value": "5 coins"}, "valueType": "NUMBER"}}})",
         "parameter 'k' is of type NUMBER but its value \"5 coins\" is not a decimal number"},
        {R"({"parameters": {"k": {"defaultValue": {"value": "inf"}, "valueType": "NUMBER"}}})",
         "is not a decimal number"},
        {R"({"parameters": {"k": {"defaultValue": {"value": "{"}, "valueType": "JSON"}}})",
         "parameter 'k' is of type JSON but its value \"{\" is not JSON text"},
        {R"({"parameters": {"k": {"defaultValue": {"value": "x"}, "valueType": "COLOUR"}}})",
         R"(parameter 'k': unknown valueType "COLOUR")"},
        {R"({"parameters": {"k": {"defaultValue": {"value": 5}}}})",
         R"(parameter 'k': defaultValue has no text "value")"},
        {R"({"parameters": {"k": {"defaultValue": {}}}})",
         R"(parameter 'k': defaultValue has no text "value")"},
        {R"({"parameters": {"k": "x"}})", "parameter 'k' is a string, not an object"},
        {R"({"parameters": {"k": {"defaultValue": "x"}}})",
         "parameter 'k': defaultValue is a string, not an object"},
        {R"({"parameters": {"k": {"defaultValue": {"value": "1"}}},
             "parameterGroups": {"G": {"parameters": {"k": {"defaultValue": {"value": "2"}}}}}})",
         "parameter 'k' in group 'G' appears twice in the template"},
        {R"({"parameterGroups": {"G": {"parameters": {"k": {"defaultValue": {"value": "t"},
                                                            "valueType": "BOOLEAN"}}}}})",
         "parameter 'k' in group 'G' is of type BOOLEAN"},
        {R"({"parameterGroups": {"G": []}})", "group 'G' is an array, not an object"},
        {R"({"parameters": {}, "parameterGroups": []})",
         "\"parameterGroups\" is an array, not an object"},
    };
    // Among the refusals, "inf" fails although C's number parsing accepts it, and a bare 5 fails
    // because a template value has to be a JSON string. Parameters inside a group are named
    // together with their group.
    for (const auto& c : cases) {
        const ConfigDocument doc = parseConfigDocument(c.body);
        EXPECT_FALSE(doc.ok()) << c.body;
        EXPECT_NE(doc.error.find(c.error), std::string::npos) << doc.error;
        // A refusal is all or nothing. In the duplicate case the first 'k' is well formed, yet its
        // value is not handed over either, so a caller cannot apply half a template.
        EXPECT_TRUE(doc.values.empty()) << c.body;
    }
}

// The values each type takes, as the console lets them be written.
TEST(RemoteConfigTemplate, ValuesOfEachTypeThatRead) {
    // Signs, exponents and a missing leading digit are all accepted as decimal numbers.
    for (const char* number : {"0", "-12", "1.5", "1e3", "+4", ".5"}) {
        // The number is spliced between two raw strings as quoted text, so 1e3 arrives as "value":
        // "1e3" and not as a JSON number, which would be refused.
        const std::string body =
            std::string(R"({"parameters": {"k": {"defaultValue": {"value": ")") + number +
            R"("}, "valueType": "NUMBER"}}})";
        const ConfigDocument doc = parseConfigDocument(body);
        EXPECT_TRUE(doc.ok()) << number << ": " << doc.error;
        // The text is kept as written: "+4" stays "+4" and "1e3" is not rewritten as 1000.
        EXPECT_EQ(doc.values.at("k"), number);
    }
    // An unspecified type is read as plain text, just like a parameter with no valueType.
    const ConfigDocument typed = parseConfigDocument(
        R"({"parameters": {"s": {"defaultValue": {"value": ""}, "valueType": "STRING"},
                           "u": {"defaultValue": {"value": "x"},
                                 "valueType": "PARAMETER_VALUE_TYPE_UNSPECIFIED"},
                           "j": {"defaultValue": {"value": "[1, 2]"}, "valueType": "JSON"},
                           "f": {"defaultValue": {"value": "false"}, "valueType": "BOOLEAN"},
                           "absent": {"valueType": "STRING"}}})");
    ASSERT_TRUE(typed.ok()) << typed.error;
    // "absent" has no defaultValue at all and is skipped without an error. That differs from an
    // empty defaultValue object, which makes the whole template fail.
    EXPECT_EQ(typed.values, (ConfigValues{{"s", ""}, {"u", "x"}, {"j", "[1, 2]"}, {"f", "false"}}));
}

}  // namespace
}  // namespace bw
