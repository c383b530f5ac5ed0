// Each level played headless from its start to its complete panel by its script
// (scripts/level<N>.txt), on the real level scene with that level selected.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/RunBusway.h"
#include "support/CatalogueCount.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// The game's assets with one more scene: the level scene with a menu controller that has
// picked level n, as the main menu leaves it.
void levelAssets(const TempDir& dir, int n) {
    fs::path root = dir.str();
    fs::path assets = fs::path(BUSWAY_SOURCE_DIR) / "assets";
    for (const auto& e : fs::directory_iterator(assets)) {
        if (e.path().filename() != "scenes")
            fs::create_directory_symlink(e.path(), root / e.path().filename());
    }
    fs::create_directory(root / "scenes");
    for (const auto& e : fs::directory_iterator(assets / "scenes"))
        fs::create_symlink(e.path(), root / "scenes" / e.path().filename());
    nlohmann::json scene;
    std::ifstream(assets / "scenes" / "level.json") >> scene;
    scene["objects"].insert(
        scene["objects"].begin(),
        nlohmann::json{{"name", "Menu"},
                       {"components", {{{"type", "MainMenuManager"}, {"leveslNo", n}}}}});
    std::ofstream(root / "scenes" / "level-picked.json") << scene.dump();
}

class LevelScripts : public ::testing::TestWithParam<int> {};

TEST_P(LevelScripts, TheScriptCompletesTheLevel) {
    const int n = GetParam();
    TempDir assets, data;
    levelAssets(assets, n);
    std::string script = std::string(BUSWAY_SOURCE_DIR "/tests/content/levels/scripts/level") +
                         std::to_string(n) + ".txt";
    RunResult r =
        runBusway("--headless --assets " + quoteArg(assets.str()) + " --data-dir " +
                  quoteArg(data.str()) + " --scene level-picked --script " + quoteArg(script));
    EXPECT_EQ(r.exitCode, 0) << "level " << n << ":\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScripts, ::testing::Range(1, shippedLevelCount() + 1));

}  // namespace
}  // namespace bw::test
