// Reward buttons that wait for a loaded rewarded ad, polling in real time.
#include "AdsFixture.h"
#include "ads/RewardReadyCheck.h"

namespace bw::test {
namespace {

// Checks a reward button that stays disabled, with its children hidden, until a rewarded ad is
// loaded. Activating the node disables the button and makes the first check; if no ad is there, a
// routine looks again every RecheckTime seconds of real time. The tests therefore activate the
// node at a chosen moment, before or after the first loads, and watch the button while frames run.
class RewardReady : public AdsFixture {
  protected:
    // A reward button with an icon and a label below it (or bare), hidden until enabled.
    json rewardButton(bool withChildren, double recheck = 0.5) {
        json node = {{"name", "Reward"},
                     {"active", false},
                     {"components",
                      {{{"type", "Image"}},
                       {{"type", "Button"}},
                       {{"type", "RewardReadyCheck"}, {"RecheckTime", recheck}}}}};
        if (withChildren) {
            // Icon has a child of its own to show that hiding reaches deeper levels, and Label
            // starts inactive to show that it is switched on with the rest.
            node["children"] = {{{"name", "Icon"}, {"children", {{{"name", "Glow"}}}}},
                                {{"name", "Label"}, {"active", false}}};
        }
        return node;
    }
    // Looks the node up on each call and dereferences the result, so it may be used only after
    // start() has built the scene.
    Button& button() { return *find("Reward")->getComponent<Button>(); }
};

TEST_F(RewardReady, TheButtonWaitsForARewardedAdAndPollsWhileTimeStands) {
    start(false, "remote.json", json::array({rewardButton(true)}));
    find("Reward")->setActive(true);
    EXPECT_FALSE(button().interactable);
    EXPECT_TRUE(find("Reward")->activeSelf()) << "the button itself stays, greyed out";
    for (const char* child : {"Reward/Icon", "Reward/Icon/Glow", "Reward/Label"})
        EXPECT_FALSE(find(child)->activeSelf()) << child;
    Time::setTimeScale(0);
    double readyAt = -1, enabledAt = -1;
    // Gives up after 240 frames, which is 4 seconds, so a button that never becomes ready fails
    // the test instead of hanging it.
    for (int i = 1; i <= 60 * 4 && enabledAt < 0; ++i) {
        world->frame(kFixedStep);
        // The list may still be empty in the first frames, so its size is checked before slot 0 is
        // read.
        if (readyAt < 0 && !m()._rewardedAd.empty() && m()._rewardedAd[0]) readyAt = i / 60.0;
        if (button().interactable) enabledAt = i / 60.0;
    }
    ASSERT_GT(readyAt, 0);
    ASSERT_GT(enabledAt, 0) << "enabled although game time stands still";
    EXPECT_LE(enabledAt - readyAt, 0.5 + 0.05) << "found at the next poll";
    // Counts elapsed polls: an ad ready at 0.7 seconds is found at 1.0, which gives 2. The
    // tolerance of 0.05 polls is 0.025 seconds, or one and a half frames.
    double polls = enabledAt / 0.5;
    EXPECT_NEAR(polls, std::round(polls), 0.05) << "polls fall on multiples of RecheckTime";
    for (const char* child : {"Reward/Icon", "Reward/Icon/Glow", "Reward/Label"})
        EXPECT_TRUE(find(child)->activeSelf()) << child << " shown again, hidden ones too";
}

TEST_F(RewardReady, WithAnAdAlreadyLoadedTheButtonIsReadyInTheSameFrame) {
    start(false, "remote.json", json::array({rewardButton(true)}));
    ASSERT_TRUE(firstLoadsDone());
    // No frame runs after this, so the first check has to happen during activation and not one
    // RecheckTime later.
    find("Reward")->setActive(true);
    EXPECT_TRUE(button().interactable);
    EXPECT_TRUE(find("Reward/Icon")->activeSelf());
}

TEST_F(RewardReady, WithoutAFacadeTheButtonStaysDisabledAndKeepsPolling) {
    withFacade = false;
    start(false, "remote.json", json::array({rewardButton(false, 2)}));
    find("Reward")->setActive(true);
    // With a RecheckTime of 2 this spans the polls at 2, 4 and 6 seconds, none of which may end
    // the routine.
    advance(7);
    EXPECT_FALSE(button().interactable);
    EXPECT_EQ(world->liveRoutineCount(), 1u) << "still polling";
}

TEST_F(RewardReady, OnlyARewardedAdCountsAndReEnablingStartsOver) {
    manager["_RewardedAdUnit"] = {unit("ca-app-pub-7291853064118547/3000000000")};
    manager["_RewardedInterstitalAdUnit"] = {unit(kTestRewardedInterstitial)};
    facade["TestMode"] = false;  // the rewarded unit never fills; the other one does
    start(false, "remote.json", json::array({rewardButton(false)}));
    find("Reward")->setActive(true);
    ASSERT_TRUE(pumpUntil([&] { return m()._rewardedInterstitialAd[0] != nullptr; }));
    // Two more polls at the default 0.5 seconds pass while only the rewarded interstitial is
    // loaded, and neither may enable the button.
    advance(1);
    EXPECT_FALSE(button().interactable);
    // Enabled by hand, because the button is still disabled here and the check after switching it
    // on again would otherwise prove nothing.
    button().interactable = true;
    find("Reward")->setActive(false);
    find("Reward")->setActive(true);
    EXPECT_FALSE(button().interactable) << "disabled again each time it is enabled";
}

}  // namespace
}  // namespace bw::test
