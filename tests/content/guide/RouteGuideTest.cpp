// The route guide: the distance to the next stop along the route, the stops counted off in
// order, and the map's markers, on a small route written for the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Game.h"
#include "app/Modules.h"
#include "content/guide/RouteGuide.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

// Start at the origin; leg 1 runs 100 m straight on (+z) to stop 1, leg 2 turns right (+x: the
// driver's right, as the game's coordinates are left-handed) 60 m to the final stop. The map
// panel is 200 x 120 with a margin of 10.
constexpr const char* kScene = R"({"objects": [
    {"name": "Lvl", "children": [
        {"name": "Start"},
        {"name": "Route", "children": [
            {"name": "Leg1", "children": [
                {"name": "P01", "position": [0, 0, 50]},
                {"name": "P02", "position": [0, 0, 100]}]},
            {"name": "Leg2", "children": [
                {"name": "P01", "position": [60, 0, 100]}]}
        ]}]},
    {"name": "Bus"},
    {"name": "Guide", "components": [
        {"type": "Canvas"},
        {"type": "RouteGuide", "route": "Lvl/Route", "bus": "Bus", "map": "Guide/Panel/Map",
         "distanceText": "Guide/Panel/Text", "panel": "Guide/Panel", "dotCount": 9,
         "margin": 10, "hideWith": ["Paused"]}],
     "children": [{"name": "Panel", "active": false, "children": [
        {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Map", "components": [{"type": "RectTransform", "sizeDelta": [200, 120]}]}]}]},
    {"name": "Paused", "active": false}
]})";

class RouteGuideTest : public ::testing::Test {
  protected:
    RouteGuideTest() {
        registerGameComponents();
        assets.buildList(R"(["guide"])");
        assets.scene("guide", kScene);
        world = std::make_unique<World>(ComponentRegistry::global(), assets.dir());
        installWorldModules(*world);
        auto loaded = world->loadSceneNow("guide");
        EXPECT_TRUE(loaded) << loaded.error();
        guide = world->findPath("Guide")->getComponent<RouteGuide>();
    }
    void busAt(float x, float z) {
        world->findPath("Bus")->transform().setLocalPosition({x, 0, z});
        Input::beginFrame(1.0 / 60);
        world->frame(kFixedStep);
    }
    std::string text() const {
        return world->findPath("Guide/Panel/Text")->getComponent<Text>()->text;
    }
    Vec2 marker(const std::string& name) const {
        return world->findPath("Guide/Panel/Map/" + name)
            ->getComponent<RectTransform>()
            ->anchoredPosition;
    }
    TempAssets assets;
    std::unique_ptr<World> world;
    RouteGuide* guide = nullptr;
};

TEST_F(RouteGuideTest, CountsDownToEachStopInTurnAndEndsWhenTheRouteIsDriven) {
    struct Step {
        float x, z;
        int next;
        std::string label;
    };
    const Step steps[] = {
        {0, 0, 0, "Next stop 100 m"},
        {0, 40, 0, "Next stop 60 m"},
        {2, 40, 0, "Next stop 62 m"},  // 2 m off the line: the way back counts
        {0, 93, 0, "Next stop 7 m"},
        {0, 100, 1, "Final stop 60 m"},  // within 6 m of stop 1: reached
        {0, 92, 1, "Final stop 68 m"},   // backing away does not take it back
        {30, 100, 1, "Final stop 30 m"},
        {57, 100, 2, "Route complete"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.z));
        busAt(s.x, s.z);
        EXPECT_EQ(guide->nextStop(), s.next);
        EXPECT_EQ(text(), s.label);
    }
    EXPECT_FALSE(world->findPath("Guide/Panel/Map/Next")->activeSelf());
}

TEST_F(RouteGuideTest, AStopIsNotCountedBeforeTheOnesBeforeIt) {
    busAt(59, 100);  // at the final stop without passing stop 1
    EXPECT_EQ(guide->nextStop(), 0);
    EXPECT_EQ(text(), "Next stop 59 m");  // the way back to leg 1's end, where stop 1 is
}

TEST_F(RouteGuideTest, TheMapFitsTheRouteSettingOffUpwardsAndMarksTheBusAndTheNextStop) {
    busAt(0, 0);
    // 60 x 100 m into 180 x 100 units: 1 unit per metre, centred on (30, 50); the right turn
    // to the final stop goes to the right on the map, as the driver sees it.
    EXPECT_EQ(marker("Bus"), Vec2(-30, -50));
    EXPECT_EQ(marker("Next"), Vec2(-30, 50));
    EXPECT_EQ(marker("Stops/Stop2"), Vec2(30, 50));
    EXPECT_EQ(world->findPath("Guide/Panel/Map/Line")->childCount(), 9u);
    EXPECT_EQ(marker("Line/Dot9"), Vec2(30, 50));
    busAt(0, 99);
    busAt(10, 100);
    EXPECT_EQ(marker("Next"), Vec2(30, 50));
    EXPECT_EQ(marker("Bus"), Vec2(-20, 50));
}

TEST_F(RouteGuideTest, ThePanelHidesWhileAHidingPanelIsUp) {
    busAt(0, 0);
    EXPECT_TRUE(world->findPath("Guide/Panel")->activeSelf());
    world->findPath("Paused")->setActive(true);
    busAt(0, 10);
    EXPECT_FALSE(world->findPath("Guide/Panel")->activeSelf());
    world->findPath("Paused")->setActive(false);
    busAt(0, 20);
    EXPECT_TRUE(world->findPath("Guide/Panel")->activeSelf());
}

TEST(RouteGuideLabel, RoundsToTenMetresFarOffAndToTheMetreClose) {
    EXPECT_EQ(RouteGuide::distanceLabel(1234.4f, false), "Next stop 1230 m");
    EXPECT_EQ(RouteGuide::distanceLabel(99.4f, false), "Next stop 99 m");
    EXPECT_EQ(RouteGuide::distanceLabel(-3, true), "Final stop 0 m");
}

}  // namespace
}  // namespace bw::test
