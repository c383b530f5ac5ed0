#pragma once
// A world with every game module on the game's prefabs and level files, and scenes written
// for the test: the level content, one bus and, when asked, a menu controller with a level.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Game.h"
#include "app/Modules.h"
#include "content/levels/LevelsEnableManager.h"
#include "menus/MainMenuManager.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "shell/MenuAlert.h"
#include "support/TempAssets.h"

namespace bw::test {

class LevelsFixture : public ::testing::Test {
  protected:
    LevelsFixture() {
        registerGameComponents();
        MainMenuManager::Instance.reset();
        LevelsEnableManager::Instance.reset();
        takeMenuAlert();
        namespace fs = std::filesystem;
        fs::remove(assets.dir() / "prefabs");
        fs::create_directory_symlink(BUSWAY_SOURCE_DIR "/assets/prefabs", assets.dir() / "prefabs");
        fs::create_directory_symlink(BUSWAY_SOURCE_DIR "/assets/levels", assets.dir() / "levels");
        assets.buildList(R"(["startup", "menu", "drive"])");
        assets.scene("menu", R"({"objects": [{"name": "MenuRoot"}]})");
    }

    // The level content and bus 0, with level n selected (0: no menu controller at all).
    void loadLevel(int n) {
        std::string menu =
            n > 0 ? R"({"name": "Menu", "components": [{"type": "MainMenuManager", "leveslNo": )" +
                        std::to_string(n) + "}]},"
                  : "";
        assets.scene("drive", R"({"objects": [)" + menu +
                                  R"({"prefab": "level_content", "name": "Levels"},
                                     {"prefab": "bus_0", "name": "Bus"}]})");
        world = std::make_unique<World>(ComponentRegistry::global(), assets.dir());
        installWorldModules(*world);
        auto loaded = world->loadSceneNow("drive");
        ASSERT_TRUE(loaded) << loaded.error();
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::beginFrame(1.0 / 60);
            world->frame(kFixedStep);
        }
    }
    Object* find(const std::string& path) const { return world->findPath(path); }

    TempAssets assets;
    std::unique_ptr<World> world;
};

}  // namespace bw::test
