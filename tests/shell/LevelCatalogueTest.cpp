// The level catalogue: its entries and titles, the faults it is refused for, the numbered
// files that stand in without one, and a --level-file in its place.
#include <gtest/gtest.h>

#include "shell/LaunchRequest.h"
#include "shell/LevelCatalogue.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

// The catalogue lists b before a, so a reader that sorted by name or took the folder's order would
// fail here.
TEST(LevelCatalogue, ListsItsFilesInOrderWithTheirTitles) {
    TempAssets a;
    a.write("levels/catalogue.json", R"({"levels": [{"file": "b"}, {"file": "a"}]})");
    a.write("levels/a.json", R"({"title": "Alpha"})");
    a.write("levels/b.json", R"({"title": "Bravo"})");
    auto c = LevelCatalogue::read(a.dir());
    // Asserted because the lines below dereference the result, which holds only an error when the
    // read fails.
    ASSERT_TRUE(c) << c.error();
    ASSERT_EQ(c->count(), 2);
    EXPECT_EQ(c->level(1)->file, "b");
    EXPECT_EQ(c->level(1)->title, "Bravo");
    EXPECT_EQ(c->level(2)->title, "Alpha");
    EXPECT_EQ(c->level(2)->path, a.dir() / "levels" / "a.json");
    // Levels are numbered from 1 to count(), so with two entries both 0 and 3 lie outside and give
    // a null pointer.
    EXPECT_EQ(c->level(0), nullptr);
    EXPECT_EQ(c->level(3), nullptr);
}

// The cases are an empty list, an entry without a file, a name that leads out of the levels
// folder, and JSON cut off in the middle. Places in the messages count from 0, unlike level
// numbers: levels[1] is the second entry.
TEST(LevelCatalogue, ABrokenCatalogueIsRefusedNamingThePlace) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"levels": []})", "catalogue.json: \"levels\" should list the level files, in order"},
        {R"({"levels": [{"file": "level1"}, {"name": "x"}]})",
         "catalogue.json: levels[1]: an entry is {\"file\": \"levelN\"}"},
        {R"({"levels": [{"file": "../scenes/startup"}]})",
         "catalogue.json: levels[0]: \"../scenes/startup\" does not name a file of assets/levels"},
        {R"({"levels": [)", "catalogue.json:1:"},
    };
    for (const auto& c : cases) {
        TempAssets a;
        a.write("levels/catalogue.json", c.text);
        auto read = LevelCatalogue::read(a.dir());
        ASSERT_FALSE(read) << c.text;
        EXPECT_NE(read.error().find(c.message), std::string::npos) << read.error();
    }
}

// Counting starts at level1 and ends at the first number with no file. An empty object is enough
// for a file to count.
TEST(LevelCatalogue, WithoutOneTheNumberedFilesStandIn) {
    TempAssets a;
    for (const char* f : {"levels/level1.json", "levels/level2.json", "levels/level4.json"})
        a.write(f, "{}");
    const LevelCatalogue& c = levelCatalogue(a.dir());
    EXPECT_EQ(c.count(), 2) << "level1 and level2; level4 is past the first gap";
}

// The request outlives each call, and levelCatalogue answers according to what it holds at that
// moment. It is cleared at the start and again at the end so that no other test in the process
// sees mine.json.
TEST(LevelCatalogue, ALevelFileTakesALevelsPlaceOrComesAfterTheLast) {
    TempAssets a;
    a.write("levels/catalogue.json", R"({"levels": [{"file": "one"}, {"file": "two"}]})");
    a.write("mine.json", R"({"title": "Mine"})");
    launchRequest() = LaunchRequest{};
    launchRequest().levelFile = a.dir() / "mine.json";
    // With no number given, the file is added as level 3, yet shippedCount stays at 2. These
    // checks are finished before the next call, so they do not depend on what that call does to
    // the returned reference.
    const LevelCatalogue& after = levelCatalogue(a.dir());
    ASSERT_EQ(after.count(), 3);
    EXPECT_EQ(after.shippedCount(), 2);
    EXPECT_TRUE(after.level(3)->fromCommandLine);
    EXPECT_EQ(after.level(3)->title, "Mine");
    // Given the number 2, the file replaces "two" instead of being added: the count stays at 2 and
    // level 1 still comes from the catalogue.
    launchRequest().levelFileAs = 2;
    const LevelCatalogue& instead = levelCatalogue(a.dir());
    ASSERT_EQ(instead.count(), 2);
    EXPECT_EQ(instead.level(2)->title, "Mine");
    EXPECT_FALSE(instead.level(1)->fromCommandLine);
    launchRequest() = LaunchRequest{};
    EXPECT_EQ(levelCatalogue(a.dir()).count(), 2) << "without the request, the catalogue's own";
}

}  // namespace
}  // namespace bw::test
