#include "MenuScene.h"
#include "shell/PrefKeys.h"
#include "shell/StarKeys.h"

namespace bw::test {
namespace {

class LevelStars : public MenuScene {
  protected:
    // The star row under level i's button, or "-" when none shows.
    std::string starsOf(int level) {
        Object* o =
            world->findPath("Canvas/LevelMap/Levels/Level" + std::to_string(level) + "/Stars");
        if (!o || !o->activeInHierarchy()) return "-";
        auto* t = o->getComponent<Text>();
        return t ? t->text : "?";
    }
};

TEST_F(LevelStars, EachCompletedLevelShowsItsBestStarsAndNoOtherDoes) {
    store().setInt(PrefKeys::ProfilePref, 1);
    store().setInt(PrefKeys::Levels, 5);  // 1 to 4 completed, 5 next
    struct {
        int level, stored;
        const char* shown;
    } cases[] = {
        {1, 3, "\u2605\u2605\u2605"},
        {2, 1, "\u2605\u2606\u2606"},
        {3, 0, "-"},                   // completed before the grading came in
        {4, 7, "\u2605\u2605\u2605"},  // out of range: the nearest, left stored as it is
        {5, 2, "-"},                   // the next level, not completed
        {6, 3, "-"},                   // locked
    };
    for (const auto& c : cases)
        store().setInt(PrefKeys::levelStars(c.level), c.stored);
    open();
    at("Canvas/LevelMap")->setActive(true);
    frames(2);
    for (const auto& c : cases)
        EXPECT_EQ(starsOf(c.level), c.shown) << "level " << c.level;
    EXPECT_EQ(store().getInt(PrefKeys::levelStars(4)), 7);
    EXPECT_EQ(store().getInt(PrefKeys::Levels), 5) << "the map writes nothing";
}

}  // namespace
}  // namespace bw::test
