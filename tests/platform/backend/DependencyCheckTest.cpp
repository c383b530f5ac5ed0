/*
 * Checks how DependencyChecker turns a configured text into a status and when it delivers the
 * answer. Answers travel through the main-thread queue, so the tests drain or pump it and record
 * what the callback gets. The remaining tests cover the conversion between statuses, their names
 * and their numbers.
 */
#include "platform/backend/DependencyCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "BackendTestSupport.h"
#include "platform/core/Log.h"

namespace bw {
namespace {

struct ConfiguredCase {
    const char* configured;
    DependencyStatus expected;
};

class DependencyCheckAnswers : public ::testing::TestWithParam<ConfiguredCase> {};

TEST_P(DependencyCheckAnswers, OnTheMainThreadAFrameLater) {
    DependencyChecker checker(GetParam().configured);
    auto answers = std::make_shared<std::vector<DependencyStatus>>();
    checker.checkAndFixDependencies([answers](DependencyStatus s) { answers->push_back(s); });
    // Nothing has drained the queue yet, so an answer here would have been given from within the
    // call.
    EXPECT_TRUE(answers->empty()) << "answered inside the call";

    ASSERT_TRUE(test::pumpUntil([&] { return !answers->empty(); }));
    // Pumps a little longer so that a second answer to the same request would show up in the size
    // check.
    test::pumpFor(0.02);
    ASSERT_EQ(answers->size(), 1u);
    EXPECT_EQ((*answers)[0], GetParam().expected);
}

// The accepted spellings are loose: case, '-' and '_' do not matter and the "Unavailable" part may
// be left out, so "update_required" gives UnavailableUpdateRequired. A number stands for the enum
// value, as "7" does for UnavailableOther.
INSTANTIATE_TEST_SUITE_P(
    ConfiguredStatus, DependencyCheckAnswers,
    ::testing::Values(
        ConfiguredCase{"available", DependencyStatus::Available},
        ConfiguredCase{"Available", DependencyStatus::Available},
        ConfiguredCase{"0", DependencyStatus::Available},
        ConfiguredCase{"UnavailableMissing", DependencyStatus::UnavailableMissing},
        ConfiguredCase{"unavailable-permission", DependencyStatus::UnavailablePermission},
        ConfiguredCase{"update_required", DependencyStatus::UnavailableUpdateRequired},
        ConfiguredCase{"7", DependencyStatus::UnavailableOther},
        ConfiguredCase{"2", DependencyStatus::UnavailableInvalid}));

TEST(DependencyCheck, AnswerPostedDuringADrainWaitsForTheNextOne) {
    DependencyChecker checker("available");
    auto answered = std::make_shared<bool>(false);
    // The request is made from inside a running drain. Its answer has to wait for the second
    // drain, so a callback that asks again cannot keep a single drain going for ever.
    mainThreadQueue().post([&checker, answered] {
        checker.checkAndFixDependencies([answered](DependencyStatus) { *answered = true; });
    });
    mainThreadQueue().drain();
    EXPECT_FALSE(*answered);
    mainThreadQueue().drain();
    EXPECT_TRUE(*answered);
}

TEST(DependencyCheck, UnknownConfiguredStatusIsAnErrorAndNotSuccess) {
    LogCapture log;
    // Misspelled on purpose. A typing error in the settings must not pass for Available, so it
    // ends as UnavailableOther and the log quotes the text.
    DependencyChecker checker("availble");
    EXPECT_EQ(checker.configuredStatus(), DependencyStatus::UnavailableOther);
    EXPECT_EQ(log.count("'availble'"), 1);
}

TEST(DependencyCheck, AnswerForADestroyedCheckerIsDropped) {
    auto answered = std::make_shared<bool>(false);
    {
        // The inner block destroys the checker while its answer is still queued; the pumping
        // afterwards must not deliver it.
        DependencyChecker checker("available");
        checker.checkAndFixDependencies([answered](DependencyStatus) { *answered = true; });
    }
    test::pumpFor(0.02);
    EXPECT_FALSE(*answered);
}

TEST(DependencyStatusNames, SpelledAsTheSdkDoesAndReadBack) {
    const std::pair<DependencyStatus, const char*> cases[] = {
        {DependencyStatus::Available, "Available"},
        {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
        {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
        {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
        {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
        {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
        {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
        {DependencyStatus::UnavailableOther, "UnavailableOther"},
    };
    // Each status goes from value to name, from name back to value, and from its number written as
    // text back to value.
    for (const auto& [status, name] : cases) {
        EXPECT_EQ(dependencyStatusName(status), name);
        EXPECT_EQ(parseDependencyStatus(name), status) << name;
        EXPECT_EQ(parseDependencyStatus(std::to_string(static_cast<int>(status))), status);
    }
    // The statuses are numbered 0 to 7, so 9 matches none of them and gets the fallback name.
    EXPECT_EQ(dependencyStatusName(static_cast<DependencyStatus>(9)), "Unknown");
}

TEST(DependencyStatusNames, RejectsWhatIsNotAStatus) {
    // "8" is one past the last number, "unavailable" names no reason, and " 3x" and "missing-3"
    // show that a valid part inside other text is not enough.
    for (const char* text : {"", "8", "-1", " 3x", "unavailable", "fine", "missing-3"}) {
        EXPECT_EQ(parseDependencyStatus(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace bw
