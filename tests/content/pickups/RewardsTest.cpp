#include <climits>

#include "PickupsFixture.h"
#include "content/pickups/RandomDraw.h"
#include "content/pickups/completeTextListner.h"
#include "platform/anim/Tween.h"
#include "platform/vehicle/BusVehicle.h"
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

// One second after the panel shows the level reward (350..498) and the time taken count up
// (no bus here: 0:00); a second later the stored total counts up by the reward and is stored.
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
    EXPECT_EQ(text(figures->path() + "/TimeTaken/Minute"), "0");
    advance(0.9);
    EXPECT_EQ(text(figures->path() + "/LevelReward/Value"), TextCountUp::format(reward, true, ","));
    EXPECT_EQ(text(figures->path() + "/TimeTaken/Second"), "00");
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

// The time taken is the game time the bus's engine ran before the card showed: not the time
// with the engine off (at the pump, say), nor what follows the card.
struct TimeCase {
    const char* name;
    double running, off;
    const char* minute;
    const char* second;
};

class RewardTime : public PickupsFixture, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(RewardTime, IsWhatTheEngineRan) {
    const TimeCase& c = GetParam();
    Object* bus = world->createObject("Bus");
    bus->addComponent<Rigidbody>()->setIsKinematic(true);
    auto* vehicle = bus->addComponent<BusVehicle>();
    advance(c.running);
    vehicle->setEngineRunning(false);
    advance(c.off);
    vehicle->setEngineRunning(true);
    Object* figures = world->instantiatePrefab("pickup_reward_figures");
    advance(3);
    EXPECT_EQ(text(figures->path() + "/TimeTaken/Minute"), c.minute);
    EXPECT_EQ(text(figures->path() + "/TimeTaken/Second"), c.second);
}

INSTANTIATE_TEST_SUITE_P(Drives, RewardTime,
                         ::testing::Values(TimeCase{"short", 7.2, 0, "0", "07"},
                                           TimeCase{"with_a_stop_at_the_pump", 75, 30, "1", "15"},
                                           TimeCase{"long", 185.5, 4, "3", "05"}),
                         [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace bw::test
