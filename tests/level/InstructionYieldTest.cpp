// The level's typed sentence stands at the top of the screen for the whole level; while the
// intro's instruction (or level 3's duty) is up over it, it gives way, and it comes back
// typed on as far as it got.
#include "LevelFixture.h"
#include "content/cutscenes/CutScenesController.h"
#include "content/pickups/INSTRUCTION.h"
#include "platform/ui/CanvasGroup.h"

namespace bw::test {
namespace {

using InstructionYieldTest = LevelFixture;

TEST_F(InstructionYieldTest, OneInstructionIsOnScreenAtATime) {
    struct Case {
        int level;
        const char* during;  // the panel up while the intro plays, if any
    } cases[] = {{1, nullptr}, {3, "Cutscenes/LevelInstruction"}, {5, nullptr}};
    for (const auto& c : cases) {
        SetUp();
        loadLevel(c.level);
        Object* panel = at("Pickups/Instruction");
        ASSERT_TRUE(panel);
        auto* standing = panel->getComponent<CanvasGroup>();
        ASSERT_TRUE(standing);
        auto drawn = [&] { return panel->activeInHierarchy() && standing->alpha > 0; };
        if (c.during) {
            EXPECT_TRUE(shown(c.during)) << c.level;
            EXPECT_FALSE(drawn()) << c.level << ": behind " << c.during;
        } else {
            EXPECT_TRUE(drawn()) << c.level << ": alone while the intro plays";
        }
        wait(1);
        CutScenesController::Instance->SkipButton();
        frames(1);
        EXPECT_TRUE(shown("Cutscenes/Instruction1")) << c.level;
        EXPECT_FALSE(drawn()) << c.level << ": two instructions over each other";
        EXPECT_FALSE(standing->blocksRaycasts) << c.level;
        wait(8.1);
        EXPECT_FALSE(shown("Cutscenes/Instruction1")) << c.level;
        EXPECT_TRUE(drawn()) << c.level << ": back once the other has gone";
        EXPECT_TRUE(standing->blocksRaycasts) << c.level;
        auto* typed = at("Pickups/Instruction/Text")->getComponent<INSTRUCTION>();
        ASSERT_TRUE(typed);
        EXPECT_FALSE(typed->currentText.empty()) << c.level << ": the typing went on meanwhile";
        TearDown();
    }
}

}  // namespace
}  // namespace bw::test
