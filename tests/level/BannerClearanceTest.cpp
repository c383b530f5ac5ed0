// In a level only slot 0, the bottom banner, stays up (the level hides slots 1 and 2): it
// covers none of the cockpit's controls, the door buttons or the level's panels, at the
// window sizes the interface is laid out for.
#include "LevelFixture.h"
#include "platform/input/Input.h"
#include "support/BannerBoxes.h"

namespace bw::test {
namespace {

using LevelBannerClearance = LevelFixture;

TEST_F(LevelBannerClearance, TheLevelsBannerCoversNoControlOrPanel) {
    const std::vector<std::string> clear = {
        "Controls/TouchButtons/Left", "Controls/TouchButtons/Right", "Controls/Pedals/Gas",
        "Controls/Pedals/Brake",      "Cockpit/Buttons/Row",         "Cockpit/EngineStart",
        "HUD/TopBar/Pause",           "HUD/GateOpen/OpenDoor",       "HUD/GateOff/CloseDoor",
        "HUD/Indicators/Left",        "HUD/Indicators/Right",        "HUD/PausePanel/Box",
        "HUD/FailPanel/Box",          "HUD/CompletePanel/Menu",      "HUD/RefuelPanel",
        "Pickups/Instruction"};
    struct Size {
        int w, h;
    } sizes[] = {{1280, 720}, {1024, 768}, {1920, 1080}};
    for (const auto& size : sizes) {
        SetUp();
        Screen::setSize(size.w, size.h);
        loadLevel(1);
        for (const auto& path : clear) {
            Object* o = at(path);
            ASSERT_TRUE(o) << path;
            for (Object* up = o; up; up = up->parent())
                up->setActive(true);
        }
        auto banners = loadSceneBanners({0});
        wait(0.5);
        ASSERT_EQ(banners.size(), 1u);
        ASSERT_TRUE(banners[0]->viewObject() && banners[0]->viewObject()->activeInHierarchy());
        UiFrame frame = buildUiFrame(*world, Vec2(float(size.w), float(size.h)));
        Box banner = screenBox(frame, banners[0]->viewObject());
        for (const auto& path : clear) {
            Box element = screenBox(frame, at(path));
            EXPECT_FALSE(banner.overlaps(element))
                << size.w << "x" << size.h << ": slot 0 " << banner << " covers " << path << " "
                << element;
        }
        banners.clear();
        TearDown();
        configureAdsSdk({});
    }
    Screen::setSize(1280, 720);
}

}  // namespace
}  // namespace bw::test
