// The player's own levels (DATA/levels): listed after the game's, in their folder's order,
// each name kept within the folder.
#include <gtest/gtest.h>

#include "shell/LevelCatalogue.h"
#include "shell/OwnLevels.h"
#include "support/TempAssets.h"

namespace bw {
namespace {

using test::TempAssets;

// listOwnLevel returns a place within the player's own folder, counted from 1, while level()
// counts across both lists. With two game levels ahead of them, own places 1 and 2 become levels 3
// and 4.
TEST(OwnLevels, TheyFollowTheGamesLevelsAndKeepTheirPlaces) {
    TempAssets game, data;
    game.write("levels/catalogue.json", R"({"levels": [{"file": "a"}, {"file": "b"}]})");
    game.write("levels/a.json", R"({"title": "Alpha"})");
    game.write("levels/b.json", R"({"title": "Bravo"})");
    data.write("levels/osm-line-7.json", R"({"title": "Line 7"})");
    data.write("levels/osm-ring.json", R"({"title": "Ring East"})");
    const auto folder = data.dir() / "levels";
    auto first = listOwnLevel(folder, "osm-line-7");
    auto second = listOwnLevel(folder, "osm-ring");
    auto again = listOwnLevel(folder, "osm-line-7");
    // All three must hold a value before they are dereferenced below.
    ASSERT_TRUE(first && second && again);
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(*second, 2);
    EXPECT_EQ(*again, 1);  // listed once, where it was
    auto c = LevelCatalogue::read(game.dir());
    ASSERT_TRUE(c) << c.error();
    // The test writes no catalogue into this folder; the entries read here are the ones the
    // listOwnLevel calls left there.
    ASSERT_TRUE(c->addOwnLevels(folder));
    ASSERT_EQ(c->count(), 4);
    EXPECT_EQ(c->shippedCount(), 4);  // counted as progress, unlocked in turn
    EXPECT_EQ(c->level(3)->title, "Line 7");
    EXPECT_EQ(c->level(4)->title, "Ring East");
    EXPECT_EQ(c->level(4)->path, folder / "osm-ring.json");
    // A name that climbs out of the folder gets no place at all.
    EXPECT_FALSE(listOwnLevel(folder, "../escape"));
}

// The first entry is well formed and only the second leads outside, so this also shows that the
// list is taken whole or not at all.
TEST(OwnLevels, AnEntryOutsideTheFolderIsRefusedNamingThePlace) {
    TempAssets data;
    data.write("levels/catalogue.json", R"({"levels": [{"file": "ok"}, {"file": "../../x"}]})");
    LevelCatalogue c;
    auto added = c.addOwnLevels(data.dir() / "levels");
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error(), (data.dir() / "levels" / "catalogue.json").string() +
                                 ": levels[1]: an entry is {\"file\": \"name\"}, a file of this "
                                 "folder");
    // Had entries been added as they were read, "ok" would be counted here.
    EXPECT_EQ(c.count(), 0);
}

}  // namespace
}  // namespace bw
