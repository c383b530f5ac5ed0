/*
 * Builds a small start-up scene in a temporary folder, loads it into a world with a configured
 * backend and pumps frames by hand so that asynchronous answers arrive. A test calls start first,
 * since the singletons exist only once the scene is loaded, and then pumps until its condition
 * holds. SetUp and TearDown clean the process-wide state between runs.
 */
#pragma once
// A world with the start-up services on it and a backend writing into a temp folder.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "ads/AdmobManager.h"
#include "ads/AdsComponents.h"
#include "ads/AdsController.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "services/FireBaseInitializer.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/FirebaseRemoteConfigHandler.h"
#include "services/ServicesComponents.h"
#include "support/TempAssets.h"

namespace bw::test {

class ServicesFixture : public ::testing::Test {
  protected:
    // Tests that loop over cases call this again on the same fixture, so it must bear repeating.
    // It resets what the world does not own: the singletons, the dictionary flag and the
    // notification subscribers.
    void SetUp() override {
        registerCoreComponents(registry);
        registerServicesComponents(registry);
        registerAdsComponents(registry);
        AdsController::Instance.reset();
        AdmobManager::DictUpdated = false;
        FirebaseAnalyticsHandler::Instance.reset();
        FireBaseInitializer::Instance.reset();
        FirebaseRemoteConfigHandler::Instance.reset();
        FirebaseRemoteConfigHandler::RemoteConfigUpdated.clear();
        FirebaseRemoteConfigHandler::RemoteConfigureFailed.clear();
    }
    void TearDown() override {
        // The world goes first, while the backend its components use is still running. The queue
        // is emptied last, so work left by this run does not reach the next one. A looping test
        // causes a second call with no world, which is harmless to reset.
        world.reset();
        shutdownBackend();
        mainThreadQueue().drain();
    }

    // remoteConfig: the address (file or URL); facade: "" none, else its DebugMode.
    void start(const std::string& remoteConfig = "remote.json",
               const std::string& dependency = "available", const char* facade = "true",
               const std::string& records = "[]") {
        BackendSettings s;
        s.dataDir = (assets.dir() / "data").string();
        s.assetsDir = assets.dir().string();
        s.remoteConfigAddress = remoteConfig;
        s.dependencyStatus = dependency;
        // Applied last, so the hook can override any setting made above.
        if (backendSetUp) backendSetUp(s);
        configureBackend(s);
        // The facade text goes in unquoted and becomes a JSON Boolean. The fragment ends with a
        // comma because the Firebase object follows it; with no facade it is empty and the array
        // stays valid.
        std::string ads =
            std::string(facade).empty()
                ? ""
                : std::string(
                      R"({"name": "Ads", "components": [{"type": "AdsController", "DebugMode": )") +
                      facade + R"(}, {"type": "AdmobManager"}]},)";
        assets.buildList(R"(["startup"])");
        assets.scene("startup", R"({"objects": [)" + ads + R"(
            {"name": "Firebase", "components": [{"type": "FireBaseInitializer"}, {"type": "FirebaseAnalyticsHandler"},
                                                {"type": "GameAnalyticsInitializer"}]},
            {"name": "RemoteConfig", "components": [{"type": "FirebaseRemoteConfigHandler", "RemoteData": )" +
                                    records + R"(}]}]})");
        // Built after the backend is configured and the scene is written, because loading creates
        // the services.
        world = std::make_unique<World>(registry, assets.dir());
        auto loaded = world->loadSceneNow("startup");
        ASSERT_TRUE(loaded) << loaded.error();
    }

    // Runs frames (with short sleeps, so worker threads answer) until done() or ~5 s.
    bool pumpUntil(const std::function<bool()>& done) {
        // At least one frame runs before the condition is tested. The limit is 1000 passes of 5
        // ms, about 5 s plus frame time, and then false is returned for the caller to assert on.
        for (int i = 0; i < 1000; ++i) {
            world->frame(kFixedStep);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void pumpFrames(int n) {
        for (int i = 0; i < n; ++i) {
            world->frame(kFixedStep);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::string eventsFile() {
        // Flushing first brings pending events into the file. If there is no file, the result is
        // an empty string, so a search in it finds nothing.
        backend().flush();
        std::ifstream in(assets.dir() / "data" / "analytics.jsonl");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    FirebaseRemoteConfigHandler& store() { return *FirebaseRemoteConfigHandler::Instance; }

    std::function<void(BackendSettings&)> backendSetUp;  // changes to the backend's settings
    ComponentRegistry registry;
    TempAssets assets;
    // Declared after the registry and the assets it is built from, so it is destroyed before them.
    std::unique_ptr<World> world;
};

}  // namespace bw::test
