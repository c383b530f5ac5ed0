/*
 * Gives a menu test a fresh store and world and lets it drive the scene by object path. SetUp
 * builds the world but loads no scene, so a test stores its values first and then calls open();
 * menu() and garage() dereference the scene's instances and are for use after that. Game time
 * moves on through frames() and seconds(), a sixtieth of a second at a time.
 */
#pragma once
// The real main menu scene in a headless world with an in-memory store, for the menu tests.
#include <gtest/gtest.h>

#include <string>

#include "app/Game.h"
#include "app/Modules.h"
#include "menus/BusSelection.h"
#include "menus/MainMenuManager.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "shell/LaunchRequest.h"

namespace bw::test {

class MenuScene : public ::testing::Test {
  protected:
    void SetUp() override {
        registerGameComponents();
        setStore(Store::inMemory());
        Device::setOpenURLsForReal(false);
        Device::setNetworkMode(NetworkMode::On);
        Time::setTimeScale(1.0f);
        launchRequest() = LaunchRequest{};
        // Frees the old world before the new one is built; the assignment alone would have both
        // alive for a moment.
        world.reset();
        world = std::make_unique<World>(ComponentRegistry::global(),
                                        std::string(BUSWAY_SOURCE_DIR) + "/assets");
        installWorldModules(*world);
    }
    void TearDown() override {
        world.reset();
        launchRequest() = LaunchRequest{};
    }
    // Loads the menu with the given stored values already in place.
    void open() {
        auto loaded = world->loadSceneNow("main_menu");
        ASSERT_TRUE(loaded) << loaded.error();
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::beginFrame(1.0 / 60.0);
            world->frame(kFixedStep);
        }
    }
    // Rounds to the nearest whole frame: 0.12 s is 7.2 frames, so 7 are run.
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }
    Object* at(const std::string& path) {
        // A missing path fails the test without stopping it, so callers still have to handle null.
        Object* o = world->findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool shown(const std::string& path) {
        Object* o = at(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) {
        Object* o = at(path);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "<no text>";
    }
    void press(const std::string& path) {
        Object* o = at(path);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        // This ends press() alone; the calling test carries on.
        ASSERT_NE(b, nullptr) << path;
        EXPECT_TRUE(b->press()) << path << " was not pressable";
    }
    bool pressable(const std::string& path) {
        Object* o = at(path);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        return b && b->interactable;
    }
    MainMenuManager& menu() { return *MainMenuManager::Instance; }
    BusSelection& garage() { return *BusSelection::instance; }

    std::unique_ptr<World> world;
};

}  // namespace bw::test
