#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

// A per-world service that records which world made it and when it went.
struct Tally {
    explicit Tally(World& w) : world(&w) {}
    ~Tally() {
        if (gone) gone->push_back(name);
    }
    World* world;
    std::string name = "tally";
    int count = 0;
    std::vector<std::string>* gone = nullptr;
};

struct Later {  // made without a world
    ~Later() {
        if (gone) gone->push_back("later");
    }
    std::vector<std::string>* gone = nullptr;
};

// Reads its world's service as the world shuts down, and which world is current then.
class ServiceUser : public Component {
  public:
    std::vector<std::string>* seen = nullptr;
    void onDestroy() override {
        if (!seen) return;
        World& w = gameObject()->world();
        seen->push_back(std::string(World::current() == &w ? "current" : "other") + " " +
                        std::to_string(w.service<Tally>().count));
    }
};

class WorldServices : public ::testing::Test {
  protected:
    void SetUp() override {
        registerCoreComponents(registry);
        registry.add<ServiceUser>("ServiceUser");
    }
    std::unique_ptr<World> make() { return std::make_unique<World>(registry, assets.dir()); }
    ComponentRegistry registry;
    TempAssets assets;
};

enum class Order { OldestFirst, NewestFirst };

class OverlappingWorlds : public WorldServices, public ::testing::WithParamInterface<Order> {};

// Two worlds alive at once, destroyed in either order: current() names a live world all
// along (under ASan a stale pointer read here is a heap-use-after-free), each world's
// frames run with it current, and each keeps its own services.
TEST_P(OverlappingWorlds, CurrentNeverNamesADestroyedWorld) {
    EXPECT_EQ(World::current(), nullptr);
    auto first = make();
    auto second = make();
    EXPECT_EQ(World::current(), second.get()) << "the newest world outside any frame";

    World* during = nullptr;
    first->createObject("probe")->addComponent<ServiceUser>();
    first->hooks().render = [&] { during = World::current(); };
    first->frame(kFixedStep);
    EXPECT_EQ(during, first.get()) << "a world's frame runs with it current";
    EXPECT_EQ(World::current(), second.get()) << "and hands back after it";

    first->service<Tally>().count = 1;
    second->service<Tally>().count = 2;
    EXPECT_EQ(first->service<Tally>().world, first.get());
    EXPECT_EQ(second->service<Tally>().count, 2) << "a service is the world's own";

    std::unique_ptr<World>& goesFirst = GetParam() == Order::OldestFirst ? first : second;
    World* stays = (GetParam() == Order::OldestFirst ? second : first).get();
    goesFirst.reset();
    ASSERT_EQ(World::current(), stays);
    EXPECT_EQ(World::current()->service<Tally>().count, stays == first.get() ? 1 : 2);
    World::current()->frame(kFixedStep);  // reads its own clock and lists, nothing freed

    // The fixtures' `world = std::make_unique<World>(...)` makes the new world before the
    // old one goes: the order that used to leave current() dangling.
    std::unique_ptr<World>& kept = GetParam() == Order::OldestFirst ? second : first;
    kept = make();
    EXPECT_EQ(World::current(), kept.get());
    kept->frame(kFixedStep);
    kept.reset();
    EXPECT_EQ(World::current(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, OverlappingWorlds,
                         ::testing::Values(Order::OldestFirst, Order::NewestFirst),
                         [](const ::testing::TestParamInfo<Order>& p) {
                             return p.param == Order::OldestFirst ? "OldestFirst" : "NewestFirst";
                         });

TEST_F(WorldServices, ServicesOutliveTheObjectsAndGoNewestFirst) {
    std::vector<std::string> seen, gone;
    auto other = make();  // alive beside the world under test, and older
    {
        auto world = make();
        auto* user = world->createObject("user")->addComponent<ServiceUser>();
        user->seen = &seen;
        Tally& tally = world->service<Tally>();
        tally.count = 7;
        tally.gone = &gone;
        world->service<Later>().gone = &gone;
        EXPECT_EQ(world->findService<Later>(), &world->service<Later>()) << "made once";
        EXPECT_EQ(other->findService<Tally>(), nullptr) << "not made in another world";
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"current 7"}))
        << "a component's onDestroy runs with its world current and its services alive";
    EXPECT_EQ(gone, (std::vector<std::string>{"later", "tally"}));
    EXPECT_EQ(World::current(), other.get());
}

}  // namespace
}  // namespace bw::test
