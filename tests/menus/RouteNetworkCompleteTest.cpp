#include "MenuScene.h"
#include "shell/PrefKeys.h"
#include "shell/RouteKeys.h"
#include "shell/StarKeys.h"

namespace bw::test {
namespace {

using RouteNetwork = MenuScene;

// Level 10's marks and the map's banner for what the store says: "levels" stops at 10, so
// the last level counts as done only by "RouteComplete" or its stars.
TEST_F(RouteNetwork, TheLastLevelIsTickedAndTheBannerShowsOnlyOnceItWasCompleted) {
    struct Case {
        const char* what;
        int levels, routeComplete, stars10;
        bool ticked;
    } cases[] = {
        {"level 10 next, not done", 10, 0, 0, false},
        {"level 10 completed", 10, 1, 0, true},
        {"completed before the key came in: its stars", 10, 0, 2, true},
        {"a damaged store: done but level 10 still locked", 6, 1, 0, false},
        {"a value other than 1", 10, 7, 0, false},
    };
    for (const auto& c : cases) {
        SetUp();
        store().setInt(PrefKeys::ProfilePref, 1);
        store().setInt(PrefKeys::Levels, c.levels);
        store().setInt(PrefKeys::RouteComplete, c.routeComplete);
        store().setInt(PrefKeys::levelStars(10), c.stars10);
        open();
        at("Canvas/LevelMap")->setActive(true);
        frames(2);
        const std::string ten = "Canvas/LevelMap/Levels/Level10/";
        EXPECT_EQ(shown(ten + "Completed"), c.ticked) << c.what;
        EXPECT_EQ(shown(ten + "Selected"), !c.ticked && c.levels >= 10) << c.what;
        EXPECT_EQ(shown("Canvas/LevelMap/RouteComplete"), c.ticked) << c.what;
        // The other levels keep the lock manager's marks.
        EXPECT_TRUE(shown("Canvas/LevelMap/Levels/Level1/Completed")) << c.what;
        EXPECT_EQ(shown("Canvas/LevelMap/Levels/Level9/Completed"), c.levels >= 10) << c.what;
        EXPECT_EQ(shown("Canvas/LevelMap/Levels/Level10/Lock"), c.levels < 10) << c.what;
        EXPECT_EQ(store().getInt(PrefKeys::Levels), c.levels) << "the map writes nothing";
        TearDown();
    }
}

}  // namespace
}  // namespace bw::test
