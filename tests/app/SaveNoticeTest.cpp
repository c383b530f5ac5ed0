// While the store cannot save, the player is told so on every screen, and at quit the log and
// the exit status say what was not saved.
#include "app/SaveNotice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunBusway.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/store/StoreFile.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

std::string noticeText(World& world) {
    Object* label = world.findPath("SaveNotice/Strip/Text");
    return label ? label->getComponent<Text>()->text : std::string("(no notice)");
}

// Shown over every scene for as long as saving fails, changed when the reason changes, gone
// once saving works again; it takes no clicks from what lies under it.
TEST(SaveNotice, StaysOverEverySceneWhileSavingFails) {
    ComponentRegistry registry;
    registerCoreComponents(registry);
    TempAssets assets;
    assets.scene("menu", R"({"objects": [{"name": "Menu"}]})");
    assets.scene("level", R"({"objects": [{"name": "Level"}]})");
    World world{registry, assets.dir()};
    ASSERT_TRUE(world.loadSceneNow("menu"));
    SaveNotice notice;

    notice.update(world, std::nullopt);
    world.frame(kFixedStep);
    EXPECT_EQ(world.findPath("SaveNotice"), nullptr) << "nothing while saving works";

    notice.update(world, std::string("cannot save to /d/store.db: the disk holding /d is full"));
    world.frame(kFixedStep);
    EXPECT_EQ(noticeText(world),
              "Progress is not being saved (cannot save to /d/store.db: the disk holding /d is "
              "full). Busway keeps trying.");
    Object* strip = world.findPath("SaveNotice/Strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->getComponent<Image>()->raycastTarget);
    EXPECT_GT(world.findPath("SaveNotice")->getComponent<Canvas>()->sortingOrder, 32500)
        << "above the ads' consent form";

    ASSERT_TRUE(world.loadSceneNow("level"));
    notice.update(world, std::string("cannot save to /d/store.db: database is locked"));
    world.frame(kFixedStep);
    ASSERT_NE(world.findPath("Level"), nullptr);
    EXPECT_EQ(noticeText(world),
              "Progress is not being saved (cannot save to /d/store.db: database is locked). "
              "Busway keeps trying.");

    notice.update(world, std::nullopt);
    world.frame(kFixedStep);
    EXPECT_EQ(world.findPath("SaveNotice"), nullptr) << "gone once saving works again";
}

// The whole program on a store another writer holds (every save fails, as on a full disk):
// the notice shows while playing, and quitting says which keys are lost, with exit code 4.
TEST(UnsavedProgressRun, IsShownWhilePlayingAndReportedAtQuit) {
    TempDir data;
    const std::string dir = quoteArg(data.str());
    ASSERT_EQ(runBusway("prefs set Coin 1 --data-dir " + dir).exitCode, 0);
    const std::string db = data.str() + "/store.db";
    auto blocker = StoreFile::open(db);
    ASSERT_NE(blocker.file, nullptr) << blocker.reason;
    ASSERT_TRUE(blocker.file->exec("BEGIN EXCLUSIVE"));

    const std::string expected = "Progress is not being saved (cannot save to " + db +
                                 ": database is locked). Busway keeps trying.";
    const std::string script =
        data.file("s.txt",
                  "set-pref Coin 1500\nset-pref Car1 1\nwait 3\n"
                  "expect-text SaveNotice/Strip/Text \"" +
                      expected + "\"\nwait-scene 1 10\nexpect-shown SaveNotice/Strip\nquit\n");
    RunResult r = runBusway("--headless --data-dir " + dir + " --config " +
                            quoteArg(data.str() + "/none.toml") + " --script " + quoteArg(script));
    EXPECT_EQ(r.exitCode, 4) << r.output;
    const size_t quitLine = r.output.find("store: at quit ");
    ASSERT_NE(quitLine, std::string::npos) << r.output;
    const std::string said = r.output.substr(quitLine, r.output.find('\n', quitLine) - quitLine);
    for (const char* key : {"Car1", "Coin"})
        EXPECT_NE(said.find(key), std::string::npos) << key << " not named: " << said;
    EXPECT_NE(r.output.find("cannot save to " + db + ": database is locked; this progress is lost"),
              std::string::npos)
        << r.output;

    // With the disk back, the same progress is kept and the run ends well.
    ASSERT_TRUE(blocker.file->exec("ROLLBACK"));
    blocker.file.reset();
    RunResult kept = runBusway("--headless --data-dir " + dir + " --config " +
                               quoteArg(data.str() + "/none.toml") + " --script " +
                               quoteArg(data.file("t.txt", "set-pref Coin 1500\nwait 2\nquit\n")));
    EXPECT_EQ(kept.exitCode, 0) << kept.output;
    EXPECT_EQ(runBusway("prefs get Coin --data-dir " + dir).output, "1500\n");
}

}  // namespace
}  // namespace bw::test
