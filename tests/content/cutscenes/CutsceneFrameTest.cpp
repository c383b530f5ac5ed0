// The opening's frame in the real level scene: while the letterbox is up, the caption is the
// only interface drawn, whatever the sequences show under it; it stands aside for the pause
// panel and gives everything back when the bars go.
#include "content/cutscenes/CutScenesController.h"
#include "content/cutscenes/CutsceneFrame.h"
#include "level/LevelFixture.h"
#include "platform/ui/CanvasGroup.h"

namespace bw::test {
namespace {

class Frame : public LevelFixture {
  protected:
    void open(int level) {
        loadLevelFrom(std::filesystem::path(BUSWAY_SOURCE_DIR) / "assets", level);
    }
    // What the interface draws of the object: its group's alpha (1 without one).
    float alpha(const std::string& path) {
        Object* o = at(path);
        EXPECT_NE(o, nullptr) << path;
        auto* g = o ? o->getComponent<CanvasGroup>() : nullptr;
        return g ? g->alpha : 1.0f;
    }
    bool pointerThrough(const std::string& path) {
        auto* g = at(path)->getComponent<CanvasGroup>();
        return g && !g->blocksRaycasts && !g->interactable;
    }
    std::string caption() { return at("Cutscenes/Caption/Line")->getComponent<Text>()->text; }
    const std::vector<std::string> driving = {"Controls", "Cockpit", "DriveHud", "Guide",
                                              "Pickups"};
};

TEST_F(Frame, AnIntroShowsOnlyItsCaptionAndSkipUntilItEnds) {
    for (int level : {1, 3}) {
        open(level);
        wait(1.5);
        ASSERT_TRUE(shown("Cutscenes/Letterbox")) << level;
        EXPECT_TRUE(shown("Cutscenes/Caption")) << level;
        EXPECT_EQ(alpha("Cutscenes/Caption"), 1.0f) << level;
        EXPECT_EQ(alpha("Cutscenes/Skip"), 1.0f) << level;
        for (const std::string& part : driving) {
            EXPECT_EQ(alpha(part), 0.0f) << level << " " << part;
            EXPECT_TRUE(pointerThrough(part)) << level << " " << part;
        }
        // The HUD is not drawn, but Esc still reaches its pause button.
        EXPECT_EQ(alpha("HUD"), 0.0f) << level;
        EXPECT_FALSE(pointerThrough("HUD")) << level;
        // Level 3's duty panel is up as the sequence has it, but not drawn: one text layer.
        EXPECT_EQ(shown("Cutscenes/LevelInstruction"), level == 3) << level;
        EXPECT_EQ(alpha("Cutscenes/LevelInstruction"), 0.0f) << level;
        CutScenesController::Instance->SkipButton();
        wait(0.1);
        EXPECT_FALSE(shown("Cutscenes/Letterbox")) << level;
        EXPECT_EQ(alpha("HUD"), 1.0f) << level;
        for (const std::string& part : driving) {
            EXPECT_EQ(alpha(part), 1.0f) << level << " " << part;
            EXPECT_FALSE(pointerThrough(part)) << level << " " << part;
        }
        EXPECT_TRUE(shown("Cutscenes/Instruction1")) << level;
        EXPECT_EQ(alpha("Cutscenes/Instruction1"), 1.0f) << level;
        TearDown();
        SetUp();
    }
}

// A level without an intro gets a title card in the bars; the sequence's own timing (the
// start button at 0.5 s) runs on under it.
TEST_F(Frame, TheHandOverShowsTheLevelsTitleInTheBarsThenTheDrivingView) {
    open(6);
    wait(0.3);
    EXPECT_TRUE(shown("Cutscenes/Letterbox"));
    EXPECT_TRUE(shown("Cutscenes/Caption"));
    EXPECT_EQ(caption(), "Level 6: Ring Road");
    wait(0.4);
    EXPECT_TRUE(shown("Cockpit/EngineStart"));
    EXPECT_EQ(alpha("Cockpit"), 0.0f);
    wait(1.6);
    EXPECT_FALSE(shown("Cutscenes/Letterbox"));
    EXPECT_FALSE(shown("Cutscenes/Caption"));
    EXPECT_EQ(alpha("Cockpit"), 1.0f);
    EXPECT_TRUE(shown("Cockpit/EngineStart"));
}

TEST_F(Frame, StandsAsideWhileThePausePanelIsUp) {
    open(2);
    wait(1);
    EXPECT_EQ(alpha("HUD"), 0.0f);
    GameManager::Instance->PAUSEbutton();
    wait(0.1);
    EXPECT_TRUE(shown("HUD/PausePanel"));
    EXPECT_EQ(alpha("HUD"), 1.0f) << "the pause panel is drawn";
    at("HUD/PausePanel")->setActive(false);
    wait(0.1);
    EXPECT_EQ(alpha("HUD"), 0.0f) << "back under the frame while the intro goes on";
}

}  // namespace
}  // namespace bw::test
