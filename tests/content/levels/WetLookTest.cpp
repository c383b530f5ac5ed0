// Rain and the storm in a real level: the world's look turns wet, the road takes the sheen
// (and nothing else built for the level does), and the lamp heads light; by night they are
// always lit.
#include "content/levels/LampHeads.h"
#include "level/LevelFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace bw::test {
namespace {

class WetLook : public LevelFixture {
  protected:
    void open(int level) {
        loadLevelFrom(std::filesystem::path(BUSWAY_SOURCE_DIR) / "assets", level);
    }
    std::string content(int level) { return "Levels/Level" + std::to_string(level) + "/"; }
    // The glowing part's emission of every stretch of scenery: all the same, or -1.
    float lampGlow(int level) {
        float red = -1;
        for (MeshRenderer* r :
             at(content(level) + "Scenery")->getComponentsInChildren<MeshRenderer>(true)) {
            if (r->materials.size() < 2) continue;
            float e = r->materials[1].emission.r;
            if (red >= 0 && e != red) return -1;
            red = e;
        }
        return red;
    }
    float wetness() { return RenderSettings::activeOf(*world).wetness; }
};

TEST_F(WetLook, RainAndTheStormWetTheRoadAndLightTheLamps) {
    open(1);
    const LampHeads* heads = at(content(1) + "Scenery")->getComponent<LampHeads>();
    ASSERT_NE(heads, nullptr) << "level 1 has street lamps";
    const float dark = heads->dark.r, lit = heads->lit.r;
    ASSERT_LT(dark, lit);
    auto* road = at(content(1) + "Road")->getComponent<MeshRenderer>();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->materials[0].wetSheen, 1.0f);
    for (MeshRenderer* r :
         at(content(1) + "Scenery")->getComponentsInChildren<MeshRenderer>(true)) {
        for (const Material& m : r->materials)
            EXPECT_EQ(m.wetSheen, 0.0f) << "only the road shines";
    }
    struct Step {
        const char* weather;
        bool rain, storm;
        float wet;
        bool lampsLit;
    } steps[] = {
        {"dry", false, false, 0, false},       {"rain", true, false, 1, true},
        {"storm", false, true, 1, true},       {"both", true, true, 1, true},
        {"dry again", false, false, 0, false},
    };
    for (const Step& s : steps) {
        at("Cockpit/Weather/Rain")->setActive(s.rain);
        at("Cockpit/Weather/ThunderStorm")->setActive(s.storm);
        frames(1);
        EXPECT_EQ(wetness(), s.wet) << s.weather;
        EXPECT_EQ(lampGlow(1), s.lampsLit ? lit : dark) << s.weather;
    }
}

TEST_F(WetLook, TheNightLevelsLampsAreLitInTheDryToo) {
    open(10);
    wait(0.7);  // past the hand-over, which brings the level's storm
    at("Cockpit/Weather/Rain")->setActive(false);
    at("Cockpit/Weather/ThunderStorm")->setActive(false);
    frames(1);
    EXPECT_EQ(wetness(), 0.0f);
    const LampHeads* heads = at(content(10) + "Scenery")->getComponent<LampHeads>();
    ASSERT_NE(heads, nullptr);
    EXPECT_EQ(lampGlow(10), heads->lit.r);
}

}  // namespace
}  // namespace bw::test
