#pragma once
// Banners as a game draws them, for tests that check what they cover: the start-up scene's
// slot table, banner views put up in the test's world, and the screen boxes of drawn elements.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "ads/AdUnits.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ui/UiTree.h"

namespace bw::test {

struct Box {
    Vec2 min{0, 0}, max{0, 0};
    bool overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
}

// The banner slots of the start-up scene's ad-unit manager.
inline std::vector<_bannerAd> sceneBannerSlots() {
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

// Starts a load for each slot's banner in the current world; they show once loaded (the
// test inventory fills in 0.3 s).
inline std::vector<std::shared_ptr<BannerView>> loadSceneBanners(const std::vector<int>& wanted) {
    AdsSdkSettings s;
    s.headless = true;
    s.overrides = {{"consent", "not-required"}};
    configureAdsSdk(s);
    auto slots = sceneBannerSlots();
    std::vector<std::shared_ptr<BannerView>> views;
    for (int i : wanted) {
        EXPECT_LT(size_t(i), slots.size());
        if (size_t(i) >= slots.size()) continue;
        auto view =
            std::make_shared<BannerView>("ca-app-pub-3940256099942544/6300978111",
                                         slots[size_t(i)]._AdSize(), slots[size_t(i)]._AdPosition);
        view->loadAd({});
        views.push_back(view);
    }
    return views;
}

// The screen box of a drawn element; an element that is not drawn fails the test.
inline Box screenBox(const UiFrame& frame, const Object* o) {
    int n = frame.find(o);
    EXPECT_GE(n, 0) << (o ? o->path() : "no object") << " is not drawn";
    if (n < 0) return {};
    const UiNode& node = frame.nodes[size_t(n)];
    Vec2 a = node.toScreen.apply(node.rect.min), b = node.toScreen.apply(node.rect.max());
    return {glm::min(a, b), glm::max(a, b)};
}

}  // namespace bw::test
