#pragma once
// A world with nothing in it, a backend writing into a temp folder and a freshly configured
// ad network, with helpers to run frames in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "platform/ads_sdk/AdsSdk.h"
#include "platform/backend/Backend.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "support/TempAssets.h"

namespace bw::test {

class SdkFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        registerCoreComponents(registry);
        assets.buildList("[]");
        BackendSettings b;
        b.dataDir = dataDir();
        b.assetsDir = assets.dir().string();
        b.remoteConfigAddress = "";
        backendSettings(b);
        configureBackend(b);
        world = std::make_unique<World>(registry, assets.dir());
        Device::notifyAppFocus(true);
        Screen::setSize(1280, 720);
        configure({});
    }
    void TearDown() override {
        world.reset();
        configureAdsSdk({});
        shutdownBackend();
        mainThreadQueue().drain();
    }
    virtual void backendSettings(BackendSettings&) {}

    // Reconfigures the network: dataDir and headless filled in unless the test sets them.
    void configure(AdsSdkSettings s) {
        if (s.dataDir.empty()) s.dataDir = dataDir();
        configureAdsSdk(s);
    }
    std::string dataDir() const { return (assets.dir() / "data").string(); }

    // Runs frames of 1/60 s of real (world) time.
    void advance(double seconds) {
        int frames = int(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i)
            world->frame(kFixedStep);
    }
    // Runs frames, sleeping a little between them so worker threads answer, until done().
    bool pumpUntil(const std::function<bool()>& done, double wallSeconds = 8) {
        auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(int(wallSeconds * 1000));
        while (std::chrono::steady_clock::now() < end) {
            world->frame(kFixedStep);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    Object* find(const std::string& path) const { return world->findPath(path); }
    bool shown(const std::string& path) const {
        Object* o = find(path);
        return o && o->activeInHierarchy();
    }

    ComponentRegistry registry;
    TempAssets assets;
    std::unique_ptr<World> world;
};

}  // namespace bw::test
