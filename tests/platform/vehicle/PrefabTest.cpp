#include "DriveFixture.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"

namespace bw::test {
namespace {

struct BusCase {
    const char* prefab;
    int wheels;
};

class BusPrefabTest : public FlatFixture, public ::testing::WithParamInterface<BusCase> {};

// Every bus: the object layout the levels rely on, one collider (so a zone hears one enter),
// wheels on the ground, a door that animates by name and a wiper waiting to be switched on.
TEST_P(BusPrefabTest, HasTheDocumentedLayoutAndDrives) {
    const BusCase& p = GetParam();
    BusVehicle& bus = spawn(p.prefab);
    Object* o = bus.gameObject();
    EXPECT_EQ(o->tag(), "Player");
    const char* names[] = {"Passengers", "RouteSign",   "Body",   "Windows",    "Door",
                           "Wheels",     "Interior",    "Driver", "Headlights", "Indicators",
                           "Wiper",      "BrakeLights", "Audio",  "CockpitView"};
    ASSERT_EQ(o->childCount(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(o->child(i)->name(), names[i]);
    EXPECT_EQ(o->getComponentsInChildren<Collider>(true).size(), 1u);
    EXPECT_EQ(bus.wheelCount(), p.wheels);
    EXPECT_EQ(bus.wheelsOnGround(), p.wheels);
    EXPECT_GT(bus.transform().up().y, 0.999f);
    EXPECT_FALSE(o->find("Headlights")->activeSelf());
    auto* door = o->find("Door")->getComponent<Animator>();
    EXPECT_TRUE(door->hasState("DoorOpen"));
    EXPECT_TRUE(door->hasState("DoorCloseAnim"));
    EXPECT_FALSE(o->find("Wiper")->getComponent<Animator>()->enabled());
    ASSERT_NE(bus.engineAudio.get(), nullptr);
    EXPECT_EQ(bus.indicatorAudio->clip, "indicator");
    hold(bus, pedal(1), 4);
    EXPECT_GT(bus.speed(), 3.0f);
    // Children 0 and 1 are hidden at the final stop; the bus drives on without them.
    o->child(0)->setActive(false);
    o->child(1)->setActive(false);
    hold(bus, pedal(1), 1);
    EXPECT_TRUE(bus.simulated());
}

INSTANTIATE_TEST_SUITE_P(Buses, BusPrefabTest,
                         ::testing::Values(BusCase{"bus_0", 4}, BusCase{"bus_1", 6},
                                           BusCase{"bus_2", 4}, BusCase{"bus_3", 6}),
                         [](const auto& tp) { return std::string(tp.param.prefab); });

}  // namespace
}  // namespace bw::test
