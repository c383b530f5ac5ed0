// No banner covers a control or a text the player must read: each menu screen is laid out
// with the banner slots that are up over it (the start-up scene's slot table, drawn by the ad
// network as it draws them in a game), at the window sizes the menu is laid out for. Elements
// are taken by their layout rects, which for a text can be wider than what it draws: the
// checks name the boxes and the texts whose rects are what the player sees.
#include <fstream>

#include <nlohmann/json.hpp>

#include "MenuScene.h"
#include "ads/AdUnits.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ui/UiTree.h"
#include "shell/PrefKeys.h"

namespace bw::test {
namespace {

constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";

struct Box {
    Vec2 min, max;
    bool overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
}

// The slot table of the start-up scene's ad-unit manager.
std::vector<_bannerAd> sceneSlots() {
    std::ifstream in(std::string(BUSWAY_SOURCE_DIR) + "/assets/scenes/startup.json");
    auto scene = nlohmann::json::parse(in);
    std::vector<_bannerAd> slots;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        for (const auto& c : o.value("components", nlohmann::json::array())) {
            if (c.value("type", "") != "AdmobManager") continue;
            for (const auto& u : c["_BannerAdUnit"]) {
                _bannerAd slot;
                slot._AdPosition = AdPosition(u["_AdPosition"].get<int>());
                slot.adSize = BannerAdSize(u["adSize"].get<int>());
                slots.push_back(slot);
            }
        }
        for (const auto& child : o.value("children", nlohmann::json::array()))
            walk(child);
    };
    for (const auto& o : scene["objects"])
        walk(o);
    return slots;
}

class BannerClearance : public MenuScene {
  protected:
    void TearDown() override {
        banners.clear();
        MenuScene::TearDown();
        configureAdsSdk({});
    }
    // Puts up the banners of the given slots, as the ad network draws them.
    void showSlots(const std::vector<int>& wanted) {
        AdsSdkSettings s;
        s.headless = true;
        s.overrides = {{"consent", "not-required"}};
        configureAdsSdk(s);
        auto slots = sceneSlots();
        for (int i : wanted) {
            ASSERT_LT(size_t(i), slots.size());
            auto size = slots[size_t(i)]._AdSize();
            ASSERT_TRUE(size);
            auto view =
                std::make_shared<BannerView>(kTestBanner, size, slots[size_t(i)]._AdPosition);
            view->loadAd({});
            banners.push_back(view);
        }
        seconds(0.5);
        for (auto& v : banners)
            ASSERT_TRUE(v->viewObject() && v->viewObject()->activeInHierarchy());
    }
    Box boxOf(const UiFrame& frame, const Object* o) {
        int n = frame.find(o);
        EXPECT_GE(n, 0) << (o ? o->path() : "no object") << " is not drawn";
        if (n < 0) return {};
        const UiNode& node = frame.nodes[size_t(n)];
        Vec2 a = node.toScreen.apply(node.rect.min), b = node.toScreen.apply(node.rect.max());
        return {glm::min(a, b), glm::max(a, b)};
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
                Box banner = boxOf(frame, banners[b]->viewObject());
                for (const auto& path : c.clear) {
                    Box element = boxOf(frame, at(path));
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
