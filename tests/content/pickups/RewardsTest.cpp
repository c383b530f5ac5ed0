#include <climits>

#include "PickupsFixture.h"
#include "content/pickups/RandomDraw.h"
#include "content/pickups/completeTextListner.h"
#include "platform/anim/Tween.h"
#include "shell/PrefKeys.h"

namespace bw::test {
namespace {

struct MoneyCase {
    const char* name;
    bool present;
    int before;
};

class RewardFigures : public PickupsFixture, public ::testing::WithParamInterface<MoneyCase> {
  protected:
    Object* panel() {
        Object* p = world->instantiatePrefab("pickup_reward_figures");
        return p;
    }
};

// One second after the panel shows the level reward (350..498) and the seconds count up and
// the minutes are set; a second later the stored total counts up by the reward and is stored.
TEST_P(RewardFigures, CountUpAndPayOnce) {
    const MoneyCase& c = GetParam();
    if (c.present) store().setInt(PrefKeys::UserMoney, c.before);
    seedPickupRandom(7);
    Object* figures = panel();
    auto* listener = figures->getComponent<completeTextListner>();
    advance(0.95);
    EXPECT_EQ(listener->randomReward, 0);
    advance(0.1);
    int reward = listener->randomReward;
    EXPECT_GE(reward, 350);
    EXPECT_LT(reward, 499);
    int minute = std::stoi(text(figures->path() + "/TimeTaken/Minute"));
    EXPECT_GE(minute, 1);
    EXPECT_LE(minute, 3);
    advance(0.9);
    EXPECT_EQ(text(figures->path() + "/LevelReward/Value"), TextCountUp::format(reward, true, ","));
    int seconds = std::stoi(text(figures->path() + "/TimeTaken/Second"));
    EXPECT_GE(seconds, 20);
    EXPECT_LE(seconds, 58);
    EXPECT_EQ(store().getInt(PrefKeys::UserMoney), c.present ? c.before : 0);
    advance(0.15);  // addUserMoney is due 1 s after delaytoActive
    long long expected = std::min<long long>((long long)c.before + reward, INT_MAX);
    EXPECT_EQ(store().getInt(PrefKeys::UserMoney), int(expected));
    advance(1.0);
    EXPECT_EQ(text(figures->path() + "/TotalReward/Value"),
              TextCountUp::format(expected, true, ","));
    // Shown again in the same scene: no second payment.
    figures->setActive(false);
    figures->setActive(true);
    advance(3);
    EXPECT_EQ(store().getInt(PrefKeys::UserMoney), int(expected));
}

INSTANTIATE_TEST_SUITE_P(Totals, RewardFigures,
                         ::testing::Values(MoneyCase{"absent", false, 0},
                                           MoneyCase{"zero", true, 0},
                                           MoneyCase{"thousands", true, 12500},
                                           MoneyCase{"near_the_top", true, INT_MAX - 100}),
                         [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace bw::test
