// No banner covers a control or a text the player must read: each menu screen is laid out
// with the banner slots that are up over it (the start-up scene's slot table, drawn by the ad
// network as it draws them in a game), at the window sizes the menu is laid out for. Elements
// are taken by their layout rects, which for a text can be wider than what it draws: the
// checks name the boxes and the texts whose rects are what the player sees.
#include "MenuScene.h"
#include "shell/PrefKeys.h"
#include "support/BannerBoxes.h"

namespace bw::test {
namespace {

class BannerClearance : public MenuScene {
  protected:
    void TearDown() override {
        banners.clear();
        MenuScene::TearDown();
        configureAdsSdk({});
    }
    // Puts up the banners of the given slots, as the ad network draws them.
    void showSlots(const std::vector<int>& wanted) {
        banners = loadSceneBanners(wanted);
        seconds(0.5);
        for (auto& v : banners)
            ASSERT_TRUE(v->viewObject() && v->viewObject()->activeInHierarchy());
    }
    std::vector<std::shared_ptr<BannerView>> banners;
};

TEST_F(BannerClearance, NoBannerCoversAMenuControlOrText) {
    struct Case {
        const char* screen;
        std::vector<int> slots;  // the slots up over it
        std::vector<std::string> show;
        std::vector<std::string> clear;
    } cases[] = {
        {"main panel",
         {0, 1},
         {"Canvas/MainPanel"},
         {"Canvas/Play", "Canvas/TopBar/Coins", "Canvas/TopBar/Reward",
          "Canvas/TopBar/RewardDouble", "Canvas/MainPanel/Profile", "Canvas/MainPanel/Quit"}},
        {"garage",
         {0, 1},
         {"Canvas/Garage"},
         {"Canvas/Garage/Price", "Canvas/Garage/Previous", "Canvas/Garage/Next",
          "Canvas/Garage/Select", "Canvas/Garage/Back", "Canvas/Garage/Specs/Spec0"}},
        {"loading screen",
         {0, 1, 2},
         {"Canvas/Loading"},
         {"Canvas/Loading/Tip", "Canvas/Loading/Title", "Canvas/Loading/BarBack",
          "Canvas/Loading/Percent", "Canvas/Loading/Bus"}},
        {"quit question", {0, 1, 2}, {"Canvas/Exit"}, {"Canvas/Exit/Card"}},
        {"profile", {0, 1}, {"Canvas/Profile"}, {"Canvas/Profile/Card"}},
    };
    struct Size {
        int w, h;
    } sizes[] = {{1280, 720}, {1024, 768}, {1920, 1080}};
    for (const auto& c : cases) {
        for (const auto& size : sizes) {
            SetUp();
            store().setInt(PrefKeys::ProfilePref, 1);
            Screen::setSize(size.w, size.h);
            open();
            for (const auto& path : c.show)
                at(path)->setActive(true);
            showSlots(c.slots);
            UiFrame frame = buildUiFrame(*world, Vec2(float(size.w), float(size.h)));
            const std::string where = std::string(c.screen) + " at " + std::to_string(size.w) +
                                      "x" + std::to_string(size.h);
            for (size_t b = 0; b < banners.size(); ++b) {
                Box banner = screenBox(frame, banners[b]->viewObject());
                for (const auto& path : c.clear) {
                    Box element = screenBox(frame, at(path));
                    EXPECT_FALSE(banner.overlaps(element))
                        << where << ": slot " << c.slots[b] << " " << banner << " covers " << path
                        << " " << element;
                }
            }
            TearDown();
        }
    }
    Screen::setSize(1280, 720);
}

}  // namespace
}  // namespace bw::test
