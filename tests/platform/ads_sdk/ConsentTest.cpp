// The consent module: the form on first launch, the remembered answer, and the tester's
// switches.
#include <fstream>

#include "SdkFixture.h"
#include "platform/ads_sdk/AdInventory.h"
#include "platform/ads_sdk/Consent.h"
#include "platform/core/Log.h"

namespace bw::test {
namespace {

// Runs the consent flow and records its callback. A test picks the starting state by writing or
// removing the answer file and then calling configure(), which is when the file is read.
class ConsentFlow : public SdkFixture {
  protected:
    // Starts the flow; the result lands in result once it calls back.
    void gather() {
        // Cleared before the flow starts, so that a count of 1 belongs to this run and not to an
        // earlier one in the same test.
        calls = 0;
        result = {};
        gatherConsent([this](Status gathered) {
            ++calls;
            result = std::move(gathered);
        });
    }
    std::string file() const { return dataDir() + "/ads_consent.json"; }
    int calls = 0;
    // Means nothing while calls is 0; check the count first.
    Status result;
};

TEST_F(ConsentFlow, TheFirstLaunchAsksAndLaterLaunchesRememberTheAnswer) {
    // Both buttons count as an answer and allow ads to be requested; they differ in whether the
    // ads may be personalised.
    struct Case {
        const char* button;
        bool personalised;
    } cases[] = {{"Consent", true}, {"DoNotConsent", false}};
    for (const auto& c : cases) {
        // Without this the second case would start from the answer the first one saved, and no
        // form would appear.
        std::filesystem::remove(file());
        configure({});
        EXPECT_FALSE(ConsentInformation::canRequestAds());
        gather();
        advance(0.3);
        ASSERT_TRUE(shown("AdsSdk/ConsentForm/Dialog")) << c.button;
        EXPECT_EQ(calls, 0) << "the flow waits for the player";
        find(std::string("AdsSdk/ConsentForm/Dialog/") + c.button)->getComponent<Button>()->press();
        advance(0.1);
        EXPECT_EQ(calls, 1);
        // Declining is a successful outcome of the flow, not an error.
        EXPECT_TRUE(result) << c.button << ": " << result.error();
        EXPECT_TRUE(ConsentInformation::canRequestAds());
        EXPECT_EQ(ConsentInformation::personalisedAds(), c.personalised);
        EXPECT_EQ(find("AdsSdk/ConsentForm"), nullptr) << "the form goes";
        // The choice must reach the ad request itself: the npa parameter is 1 when personalised
        // ads were declined and is not set to 1 when they were accepted.
        bool npa = adServerRequestUrl("http://s", AdFormat::Banner, "u", {}).find("&npa=1") !=
                   std::string::npos;
        EXPECT_EQ(npa, !c.personalised);

        // The file is left in place, so the answer has to come from disk.
        configure({});  // the next launch
        EXPECT_TRUE(ConsentInformation::canRequestAds()) << "remembered: " << c.button;
        EXPECT_EQ(ConsentInformation::personalisedAds(), c.personalised);
        // The flow still calls back when there is nothing to ask, so callers can wait for it at
        // each launch.
        gather();
        advance(0.3);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(result) << result.error();
        EXPECT_EQ(find("AdsSdk/ConsentForm"), nullptr) << "no form once answered";
    }
}

TEST_F(ConsentFlow, TesterSwitchesTakeTheOtherPaths) {
    // canRequestBefore is read after configure() and before the flow runs; error and form say how
    // the flow goes on from there.
    struct Case {
        const char* consent;
        bool canRequestBefore;
        bool error;
        bool form;
    } cases[] = {{"error", false, true, false},
                 {"not-required", true, false, false},
                 {"reset", false, false, true}};
    for (const auto& c : cases) {
        // A valid answer that would allow ads by itself, so "error" and "reset" pass only if the
        // switch outweighs the file. The temporary stream closes at the end of the statement,
        // which puts the text on disk before configure() looks for it.
        std::ofstream(file()) << R"({"status": "obtained", "personalised": true})";
        configure({.overrides = {{"consent", c.consent}}});
        EXPECT_EQ(ConsentInformation::canRequestAds(), c.canRequestBefore) << c.consent;
        gather();
        advance(0.3);
        EXPECT_EQ(shown("AdsSdk/ConsentForm/Dialog"), c.form) << c.consent;
        // With the form up the flow waits for a press that never comes here, so there is no result
        // to check.
        if (c.form) continue;
        ASSERT_EQ(calls, 1) << c.consent;
        EXPECT_EQ(!result.ok(), c.error) << c.consent;
        if (c.error) {
            EXPECT_NE(result.error().find("could not be reached"), std::string::npos);
        }
    }
}

// The samples run from text that is not JSON, through wrong types and a number beyond the range of
// a double (1e400, where the limit is about 1.8e308), to 100,000 nested arrays, a depth that can
// exhaust the stack of a recursive parser.
TEST_F(ConsentFlow, ADamagedAnswerFileIsSetAsideAndThePlayerAskedAgain) {
    // Each of these once ended the program at every launch until the file was deleted.
    const std::string damaged[] = {
        "{not json",
        R"({"status": 5, "personalised": true})",
        R"({"status": "obtained", "personalised": 1e400})",
        R"({"status": ["obtained"], "personalised": true})",
        std::string(100000, '[') + std::string(100000, ']'),
    };
    for (const auto& text : damaged) {
        // Clears the whole directory, not just the answer file: a copy set aside in the previous
        // round would otherwise satisfy the search below.
        std::filesystem::remove_all(dataDir());
        std::filesystem::create_directories(dataDir());
        std::ofstream(file()) << text;
        // Must exist before configure(), since the line it looks for is logged while the file is
        // read.
        LogCapture log;
        configure({});
        // Damage never counts as permission, even where the text says "obtained". The message is
        // cut to 60 characters because one sample is 200,000 long.
        EXPECT_FALSE(ConsentInformation::canRequestAds()) << text.substr(0, 60);
        EXPECT_TRUE(log.contains(file() + " is damaged")) << "the line names the file";
        // The copy's name goes on after "damaged-", so the test looks through the directory for
        // the prefix instead of opening a fixed name.
        bool setAside = false;
        for (const auto& e : std::filesystem::directory_iterator(dataDir()))
            setAside |= e.path().filename().string().starts_with("ads_consent.json.damaged-");
        EXPECT_TRUE(setAside) << "kept for a look, not deleted: " << text.substr(0, 60);
        gather();
        advance(0.3);
        ASSERT_TRUE(shown("AdsSdk/ConsentForm/Dialog")) << text.substr(0, 60);
        find("AdsSdk/ConsentForm/Dialog/Consent")->getComponent<Button>()->press();
        // Read straight after the press with no time advanced, so the new answer must be written
        // within the press itself.
        std::ifstream in(file());
        std::string saved((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(saved.find("\"obtained\""), std::string::npos) << saved;
    }
}

// The line about a damaged answer says what in it could not be read.
TEST(ConsentAnswer, ADamagedAnswerIsRefusedSayingWhatWasFound) {
    // Each text is paired with words its error must contain. Column 40 is where the 1 of 1e400
    // stands, counting from 1. The array comes back as [1,2] without its space, so the message
    // prints the parsed value and not the original text.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"status": 5, "personalised": true})", "\"status\": expected \"obtained\", found 5"},
        {R"({"status": "obtained", "personalised": "yes"})",
         "\"personalised\": expected true or false, found \"yes\""},
        {R"({"status": "obtained"})", "\"personalised\" is missing"},
        {R"({"personalised": true})", "\"status\" is missing"},
        {R"([1, 2])", "found [1,2]"},
        {R"({"status": "obtained", "personalised": 1e400})",
         "line 1, column 40: number overflow parsing '1e400'"},
        {R"({"status": ")" + std::string(200, 'x') + R"("})", "found \"xxxxxxxxxx"},
    };
    for (const auto& [text, says] : cases) {
        auto answer = readConsentAnswer(text);
        EXPECT_FALSE(answer) << text;
        const std::string& why = answer.error();
        EXPECT_NE(why.find(says), std::string::npos) << text << ": " << why;
        // Keeps the log line short whatever the file holds: quoting all 200 x's of the last sample
        // would break this limit.
        EXPECT_LT(why.size(), 160u) << why;
    }
    auto answer = readConsentAnswer(R"({"status": "obtained", "personalised": true})");
    // Two different truths: the result itself says whether the text could be read, and the value
    // inside it is the personalised flag. A readable refusal would pass this line and fail the
    // next.
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(*answer);
}

TEST_F(ConsentFlow, ResetForgetsTheAnswer) {
    configure({.overrides = {{"consent", "not-required"}}});
    EXPECT_TRUE(ConsentInformation::canRequestAds());
    // Takes effect at once, without another configure(), and withdraws the permission that the
    // switch had given.
    ConsentInformation::reset();
    EXPECT_FALSE(ConsentInformation::canRequestAds());
}

}  // namespace
}  // namespace bw::test
