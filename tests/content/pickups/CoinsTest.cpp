/*
 * Checks what the bus does with a coin: the effects at the moment of entry, the delay before the
 * coin counts, and which tags count. Each case takes the fixture's path: place() makes a tagged
 * coin, enter() hands its collider to the bus, and advance() runs frames up to the next step. The
 * checks sit on both sides of a due time, so a changed delay in the controller means moving them
 * too.
 */
#include "PickupsFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace bw::test {
namespace {

class Coins : public PickupsFixture {
  protected:
    // Reads the renderer's flag, not the object's: the model vanishes at half a second while the
    // coin object stays active for another second.
    bool meshShown(Object* coin) {
        return coin->find("Model")->getComponent<MeshRenderer>()->enabled();
    }
};

TEST_F(Coins, ACoinPlaysAtOnceVanishesAtHalfASecondAndGoesAtOneAndAHalf) {
    Object* coin = place("pickup_coin", "AddCoins");
    coin->transform().setPosition({3, 0, 40});
    LogCapture log;
    enter(coin);
    EXPECT_TRUE(coin->getComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(coin->getComponent<BoxCollider>()->enabled());
    Object* burst = world->findPath("Pickups/CoinBurst");
    EXPECT_TRUE(burst->getComponent<ParticleSystem>()->isPlaying());
    // Played at the pickup, where its coin stands above the road.
    EXPECT_EQ(burst->transform().position(), coin->find("Model")->transform().position());
    EXPECT_EQ(burst->transform().position().x, 3);
    // 27 frames reach 0.45 s and the 6 after them 0.55 s, so the half-second step falls between
    // the two checks.
    advance(0.45);
    EXPECT_TRUE(meshShown(coin));
    EXPECT_EQ(text("Pickups/CoinCounter/Count"), "0");
    advance(0.1);
    EXPECT_FALSE(meshShown(coin));
    EXPECT_EQ(text("Pickups/CoinCounter/Count"), "1");
    EXPECT_EQ(log.count("Coin Workied"), 1);
    // 54 more frames make 1.45 s and the last 6 make 1.55 s, on either side of the 1.5 s at which
    // the coin goes.
    advance(0.9);
    EXPECT_TRUE(coin->activeSelf());
    advance(0.1);
    EXPECT_FALSE(coin->activeSelf());
}

// Two coins within half a second: each runs its own sequence and each adds one.
TEST_F(Coins, TwoCoinsWithinHalfASecondEachCount) {
    Object* first = place("pickup_coin", "AddCoins");
    Object* second = place("pickup_coin", "AddCoins");
    enter(first);
    advance(0.2);
    enter(second);
    advance(0.35);
    // The first coin is 0.55 s into its sequence and the second 0.35 s, so just one has counted.
    EXPECT_EQ(coins->CoinValue, 1);
    EXPECT_FALSE(meshShown(first));
    EXPECT_TRUE(meshShown(second));
    advance(0.2);
    EXPECT_EQ(coins->CoinValue, 2);
    EXPECT_EQ(text("Pickups/CoinCounter/Count"), "2");
    advance(1.0);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
}

struct CoinCase {
    const char* name;
    int level;
    const char* tag;
    bool counts;
};

class CoinTags : public PickupsFixture, public ::testing::WithParamInterface<CoinCase> {};

// Only "AddCoins" counts, and in every level.
TEST_P(CoinTags, OnlyAddCoinsCountsInAnyLevel) {
    const CoinCase& c = GetParam();
    pickLevel(c.level);
    // coins is null until bus() has run. The later enter() reuses this bus, so the 7 set below
    // survives.
    bus();
    coins->CoinValue = 7;  // the scene's starting value
    Object* coin = place("pickup_coin", c.tag);
    enter(coin);
    advance(0.6);
    EXPECT_EQ(coins->CoinValue, c.counts ? 8 : 7);
    EXPECT_EQ(coin->getComponent<BoxCollider>()->enabled(), !c.counts);
}

INSTANTIATE_TEST_SUITE_P(Tags, CoinTags,
                         ::testing::Values(CoinCase{"level1_coin", 1, "AddCoins", true},
                                           CoinCase{"level7_coin", 7, "AddCoins", true},
                                           CoinCase{"letter_tag", 7, "AlfaTextUI", false},
                                           CoinCase{"untagged", 3, "Untagged", false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Coins, ACoinDestroyedWhileCountingStillCountsAndNothingDangles) {
    Object* coin = place("pickup_coin", "AddCoins");
    enter(coin);
    // The coin goes before its half second is up, so the count must not need the coin object. The
    // pointer is dead from here on.
    world->destroy(coin);
    advance(2.0);
    EXPECT_EQ(coins->CoinValue, 1);
}

}  // namespace
}  // namespace bw::test
