// The two keys of a level file that the drive's grading reads: "speedLimit" and "timetable".
#include <gtest/gtest.h>

#include <string>

#include "content/levels/LevelFile.h"

namespace bw::levels {
namespace {

// Reads a tiny level with the grading keys added, and checks both the values that come out and the
// messages for bad ones. The helper parse() supplies a valid level with two stops, so whatever is
// refused comes from the extra keys alone.
const std::string kPrefabs = BUSWAY_SOURCE_DIR "/assets/prefabs";

// A level of two stops (two legs) with extra keys after its stops.
Result<LevelSpec> parse(const std::string& extra) {
    // The extra text starts with its own comma, or is empty to leave both keys out.
    std::string text = R"({"route": {"path": [{"straight": 300}]}, "start": {"at": 10},
        "stops": [{"zone": "Pick", "at": 80}, {"zone": "Drop", "at": 250}])" +
                       extra + "}";
    return parseLevel(nlohmann::json::parse(text), "grade.json", kPrefabs);
}

TEST(LevelGradingKeys, BothAreOptionalAndReadAsGiven) {
    auto plain = parse("");
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(plain->speedLimit, 0) << "left to the grader's default";
    EXPECT_TRUE(plain->timetable.empty());
    auto graded = parse(R"(, "speedLimit": 40, "timetable": [1.5, 2])");
    ASSERT_TRUE(graded) << graded.error();
    EXPECT_EQ(graded->speedLimit, 40);
    // One entry in minutes for each leg, and a leg ends at each stop, so two stops need two
    // entries.
    EXPECT_EQ(graded->timetable, (std::vector<float>{1.5f, 2}));
}

TEST(LevelGradingKeys, BadValuesAreRefusedNamingTheKey) {
    struct {
        const char* extra;
        const char* message;
    } cases[] = {
        {R"(, "speedLimit": 5)", "grade.json: speedLimit: should be from 10 to 130 km/h"},
        {R"(, "speedLimit": "fast")", "grade.json: speedLimit: \"speedLimit\" should be a number"},
        {R"(, "timetable": [1.5])",
         "grade.json: timetable: has 1 legs; the route has 2 (one per stop)"},
        {R"(, "timetable": [1.5, 0])", "grade.json: timetable[1]: should be minutes above 0"},
        {R"(, "timetable": [1.5, "two"])", "grade.json: timetable[1]: should be minutes above 0"},
        {R"(, "timetable": 3)", "grade.json: timetable: \"timetable\" should be a list"},
    };
    // Each case sets one key wrongly. A list with one entry is refused for its count, and a list
    // of the right count for its faulty entry, named by index.
    for (const auto& c : cases) {
        auto spec = parse(c.extra);
        EXPECT_FALSE(spec) << c.extra;
        EXPECT_NE(spec.error().find(c.message), std::string::npos)
            << c.extra << ": " << spec.error();
    }
}

}  // namespace
}  // namespace bw::levels
