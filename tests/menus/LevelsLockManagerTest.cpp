/*
 * Checks the level map: which of the ten levels look locked, completed or next for a stored count,
 * and that pressing an open level leads to the level scene. The count goes into the store before
 * the menu opens; the map is then switched on directly and read back as a string of ten letters.
 */
#include "MenuScene.h"
#include "menus/LevelsLockManager.h"
#include "shell/PrefKeys.h"

namespace bw::test {
namespace {

class LevelMap : public MenuScene {
  protected:
    // One letter per level: L locked, C completed, N next.
    std::string marks() {
        // A letter needs the three marks and the button's state to agree. Any other mix, such as a
        // locked level that can be pressed, gives '?' and so fails the comparison.
        std::string out;
        for (int i = 1; i <= 10; ++i) {
            std::string b = "Canvas/LevelMap/Levels/Level" + std::to_string(i);
            bool lock = shown(b + "/Lock"), done = shown(b + "/Completed"),
                 next = shown(b + "/Selected");
            bool open = pressable(b);
            char c = lock && !open && !done && !next  ? 'L'
                     : open && done && !next && !lock ? 'C'
                     : open && next && !done && !lock ? 'N'
                                                      : '?';
            out += c;
        }
        return out;
    }
};

TEST_F(LevelMap, MarksFollowTheStoredCount) {
    // The count is the number of the next level: with 3, levels 1 and 2 are completed, 3 is next
    // and 4 to 10 are locked. Values below 1 act as 1 and values above 10 as 10.
    struct Case {
        int levels;
        const char* marks;
    } cases[] = {{0, "NLLLLLLLLL"},  {1, "NLLLLLLLLL"},  {3, "CCNLLLLLLL"},
                 {10, "CCCCCCCCCN"}, {57, "CCCCCCCCCN"}, {-4, "NLLLLLLLLL"}};
    for (const auto& c : cases) {
        SetUp();
        store().setInt(PrefKeys::ProfilePref, 1);
        store().setInt(PrefKeys::Levels, c.levels);
        open();
        at("Canvas/LevelMap")->setActive(true);
        frames(1);
        EXPECT_EQ(marks(), c.marks) << "levels " << c.levels;
        EXPECT_EQ(store().getInt(PrefKeys::Levels), c.levels) << "the stored value is left alone";
        TearDown();
    }
}

TEST_F(LevelMap, AnOpenLevelSelectsItselfAndLoadsTheLevelScene) {
    store().setInt(PrefKeys::ProfilePref, 1);
    store().setInt(PrefKeys::Levels, 2);
    open();
    at("Canvas/LevelMap")->setActive(true);
    frames(1);
    press("Canvas/LevelMap/Levels/Level2");
    EXPECT_EQ(menu().leveslNo, 2);
    EXPECT_TRUE(shown("Canvas/Loading"));
    // Gives the loading screen up to 240 frames, or 4 s, to reach the level scene, and stops as
    // soon as it is there.
    for (int i = 0; i < 60 * 4 && world->activeScene()->name() != "level"; ++i)
        frames(1);
    EXPECT_EQ(world->activeScene()->name(), "level");
}

}  // namespace
}  // namespace bw::test
