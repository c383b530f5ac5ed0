#pragma once
// The real level scene (assets/scenes/level.json) in a world with every game component,
// physics, an in-memory store and an analytics logger writing into a temp folder. Zones are
// placed by hand around the bus, so a test reaches a tag without driving a route.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/Game.h"
#include "app/Modules.h"
#include "level/ActiveBus.h"
#include "level/DoorController.h"
#include "level/GameManager.h"
#include "level/LevelFailWatch.h"
#include "level/PlayerScript.h"
#include "menus/BusSelection.h"
#include "menus/MainMenuManager.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"
#include "platform/vehicle/BusVehicle.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "shell/LaunchRequest.h"
#include "shell/PrefKeys.h"
#include "support/TempAssets.h"

namespace bw::test {

class LevelFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        registerGameComponents();
        resetInstances();
        setStore(Store::inMemory());
        BackendSettings s;
        s.dataDir = (temp.dir() / "data").string();
        s.assetsDir = temp.dir().string();
        s.dependencyStatus = "available";
        configureBackend(s);
        Time::setTimeScale(1.0f);
    }
    void TearDown() override {
        world.reset();
        resetInstances();
        shutdownBackend();
        mainThreadQueue().drain();
        setStore(Store::inMemory());
    }
    static void resetInstances() {
        GameManager::Instance.reset();
        PlayerScript::Instance.reset();
        DoorController::Instance.reset();
        ActiveBus::Instance.reset();
        MainMenuManager::Instance.reset();
        BusSelection::instance.reset();
        FirebaseAnalyticsHandler::Instance.reset();
        launchRequest() = LaunchRequest{};
    }

    // Loads the level scene for a level and bus, as if picked in the menu.
    void loadLevel(int level = 1, int bus = 0) { loadLevelFrom(fixtureAssets(), level, bus); }
    void loadLevelFrom(const std::filesystem::path& assets, int level, int bus = 0) {
        launchRequest().level = level;
        launchRequest().bus = bus;
        world = std::make_unique<World>(ComponentRegistry::global(), assets);
        installWorldModules(*world);
        Object* logger = world->createObject("Firebase");
        world->keepAlive(logger);
        logger->addComponent<FirebaseAnalyticsHandler>()->InitializeFirebase_Analytics();
        auto loaded = world->loadSceneNow("level");
        ASSERT_TRUE(loaded) << loaded.error();
        frames(2);
        ASSERT_TRUE(GameManager::Instance);
    }
    // The game's assets with the level content left out: the zones a test needs are placed
    // by hand, so no level file (nor its route) takes part.
    std::filesystem::path fixtureAssets() {
        namespace fs = std::filesystem;
        const fs::path real = fs::path(BUSWAY_SOURCE_DIR) / "assets";
        const fs::path dir = temp.dir() / "assets";
        if (fs::exists(dir)) return dir;
        fs::create_directories(dir / "prefabs");
        for (const auto& e : fs::directory_iterator(real)) {
            if (e.path().filename() != "prefabs")
                fs::create_symlink(e.path(), dir / e.path().filename());
        }
        for (const auto& e : fs::directory_iterator(real / "prefabs"))
            fs::create_symlink(e.path(), dir / "prefabs" / e.path().filename());
        fs::remove(dir / "prefabs" / "level_content.json");
        // The levels bring their ground, sky and sun; the fixture brings a flat ground.
        std::ofstream(dir / "prefabs" / "level_content.json") << R"({"name": "Levels",
            "children": [{"name": "Ground", "scale": [400, 1, 400], "components": [
                {"type": "MeshCollider", "mesh": "plane"}]}]})";
        return dir;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world->frame(kFixedStep);
    }
    void wait(double seconds) { frames(int(seconds * 60.0 + 0.5)); }

    GameManager& gm() { return *GameManager::Instance; }
    PlayerScript& player() { return *PlayerScript::Instance; }
    Object& bus() { return *PlayerScript::Instance->gameObject(); }
    Rigidbody& body() { return *bus().getComponent<Rigidbody>(); }
    BusVehicle& vehicle() { return *bus().getComponent<BusVehicle>(); }
    Object* at(const std::string& path) { return world->findPath(path); }
    bool shown(const std::string& path) {
        Object* o = at(path);
        EXPECT_TRUE(o) << "no object at " << path;
        return o && o->activeInHierarchy();
    }
    int pref(const char* key) { return store().getInt(key); }

    // A zone prefab placed so that the bus, standing where it is, is inside its trigger
    // at the next physics step. zOffset moves it along the bus's heading.
    Object* placeZone(const std::string& prefab, float zOffset = 0.5f) {
        Object* zones = at("TestZones");
        if (!zones) zones = world->createObject("TestZones");
        Object* z = world->instantiatePrefab(prefab, zones);
        EXPECT_TRUE(z) << prefab;
        Transform& bt = bus().transform();
        z->transform().setPosition(bt.position() + bt.forward() * zOffset);
        z->transform().setRotation(bt.rotation());
        return z;
    }

    // The analytics events written so far whose name is exactly `name`.
    int events(const std::string& name) {
        backend().flush();
        std::ifstream in(temp.dir() / "data" / "analytics.jsonl");
        std::string line, needle = "\"name\":\"" + name + "\"";
        int n = 0;
        while (std::getline(in, line))
            n += line.find(needle) != std::string::npos;
        return n;
    }

    TempAssets temp;
    std::unique_ptr<World> world;
};

}  // namespace bw::test
