#pragma once
// A level scene with the real cockpit and cutscene prefabs, a bus and a short route, for the
// cockpit and cutscene tests. The level and bus picked in the menus are set per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Game.h"
#include "content/cameras/CameraControll.h"
#include "content/cutscenes/CutScenesController.h"
#include "level/cockpit/CockpitControls.h"
#include "menus/BusSelection.h"
#include "menus/MainMenuManager.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "support/TempAssets.h"

namespace bw::test {

class LevelSceneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        registerGameComponents();
        Screen::setSize(1280, 720);
        Device::setNetworkMode(NetworkMode::On);
        std::filesystem::path real = std::filesystem::path(BUSWAY_SOURCE_DIR) / "assets";
        for (const char* p :
             {"bus_0", "bus_1", "bus_2", "bus_3", "level_cockpit", "level_cutscenes"})
            std::filesystem::copy_file(real / "prefabs" / (std::string(p) + ".json"),
                                       assets.dir() / "prefabs" / (std::string(p) + ".json"));
        // The openings (intro or hand-over, weather) come from the level files, which are
        // read with the prefabs they place.
        std::filesystem::copy(real / "levels", assets.dir() / "levels");
        std::filesystem::copy(real / "prefabs", assets.dir() / "prefabs",
                              std::filesystem::copy_options::skip_existing |
                                  std::filesystem::copy_options::recursive);
        MainMenuManager::Instance.reset();
        BusSelection::instance.reset();
        CutScenesController::Instance.reset();
        CockpitControls::Instance.reset();
        CameraControll::Instance.reset();
    }
    void TearDown() override {
        world.reset();
        MainMenuManager::Instance.reset();
        BusSelection::instance.reset();
        Device::setNetworkMode(NetworkMode::Auto);
    }
    // Loads the level scene for a level and bus; without the menu's record it plays level 1.
    void load(int level, int bus = 0, bool withMenu = true, bool withBus = true) {
        std::string menu = withMenu ? R"({"name": "Menu", "components": [{"type": "MainMenuManager",
            "leveslNo": )" + std::to_string(level) +
                                          R"(}, {"type": "BusSelection", "currentCar": )" +
                                          std::to_string(bus) + "}]},"
                                    : "";
        // The links the cockpit and the cutscenes reach through the level controller and the
        // bus's PlayerScript, as the level scene sets them.
        std::string busNode = withBus ? R"({"prefab": "bus_0", "name": "Bus", "position": [0, 0, 0],
            "components": [{"type": "PlayerScript", "startButton": "Cockpit/EngineStart",
                            "Wraper": "Bus/Wiper", "headlights": "Bus/Headlights"}]},)"
                                      : "";
        assets.scene("level", R"({"objects": [)" + menu + busNode + R"(
            {"name": "Ground", "components": [{"type": "BoxCollider", "size": [400, 1, 400]}],
             "position": [0, -0.5, 0]},
            {"name": "Levels", "children": [{"name": "Level1", "children": [
              {"name": "Start", "position": [0, 0, 0]},
              {"name": "Route", "children": [
                {"name": "Leg1", "children": [{"name": "W1", "position": [0, 0, 30]},
                                             {"name": "W2", "position": [10, 0, 60]}]},
                {"name": "Leg2", "children": [{"name": "W1", "position": [30, 0, 90]}]}]}]}]},
            {"name": "Controls"},
            {"name": "GameManager", "components": [{"type": "GameManager",
              "Controls": "Controls", "GPMusic": "Cockpit/Audio/GPMusic",
              "TypingSOund": "Cutscenes/TypingSound",
              "LevelInstrution": "Cutscenes/LevelInstruction"}]},
            {"prefab": "level_cutscenes", "name": "Cutscenes"},
            {"prefab": "level_cockpit", "name": "Cockpit"}]})");
        world = std::make_unique<World>(ComponentRegistry::global(), assets.dir());
        auto loaded = world->loadSceneNow("level");
        ASSERT_TRUE(loaded) << loaded.error();
        world->frame(kFixedStep);  // the first frame: every part has started
    }
    void advance(double seconds) {
        int frames = int(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i)
            world->frame(kFixedStep);
    }
    Object* find(const std::string& path) const { return world->findPath(path); }
    bool shown(const std::string& path) const {
        Object* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->activeInHierarchy();
    }
    CockpitControls& cockpit() { return *CockpitControls::Instance; }
    CutScenesController& cutscenes() { return *CutScenesController::Instance; }

    TempAssets assets;
    std::unique_ptr<World> world;
};

}  // namespace bw::test
