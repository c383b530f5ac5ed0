/*
 * Builds a scene as JSON, lets the test edit it, then runs it in a real World. SetUp clears the
 * process-wide state and fills facade and manager with defaults; start() configures the backend
 * and the ad SDK, writes the scene files and loads them. After that advance() or pumpUntil() runs
 * the frames, and f() and m() reach the live components through AdsController::Instance. Edits to
 * the JSON or to sdk after start() have no effect on the running scene. TearDown takes the parts
 * down and resets the overrides.
 */
#pragma once
// A start-up scene with the ads object (facade, manager, consent component, countdown panel,
// backdrop), the remote configuration store and the analytics services, on a fresh store,
// backend and ad network. Tests change the scene's values before start().
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "ads/AdmobManager.h"
#include "ads/AdsComponents.h"
#include "ads/AdsController.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/store/Store.h"
#include "services/FireBaseInitializer.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/FirebaseRemoteConfigHandler.h"
#include "services/ServicesComponents.h"
#include "shell/ShellComponents.h"
#include "support/TempAssets.h"

namespace bw::test {

// The ids expected in the manager's tables while TestMode is on.
inline constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* kTestRewarded = "ca-app-pub-3940256099942544/5224354917";
inline constexpr const char* kTestRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
inline constexpr const char* kTestAppOpen = "ca-app-pub-3940256099942544/9257395921";

class AdsFixture : public ::testing::Test {
  protected:
    using json = nlohmann::json;

    void SetUp() override {
        registerCoreComponents(registry);
        registerServicesComponents(registry);
        registerAdsComponents(registry);
        registerShellComponents(registry);
        // These statics outlive a test. Left alone, objects and subscribed handlers of an earlier
        // test would still be visible to this one.
        AdsController::Instance.reset();
        AdmobManager::DictUpdated = false;
        AdmobManager::_isInitialized.reset();
        // The manager's clock reads real time plus clockShift, so a test can skip a waiting period
        // by raising the shift: adding 60 s makes the manager see a moment one minute later at
        // once.
        AdmobManager::Now = [this] { return AdmobManager::Clock::now() + clockShift; };
        FirebaseAnalyticsHandler::Instance.reset();
        FireBaseInitializer::Instance.reset();
        FirebaseRemoteConfigHandler::Instance.reset();
        FirebaseRemoteConfigHandler::RemoteConfigUpdated.clear();
        FirebaseRemoteConfigHandler::RemoteConfigureFailed.clear();
        setStore(Store::inMemory());
        // A fixed memory size keeps the results independent of the machine that runs the tests.
        Device::setSystemMemoryOverrideMB(4096);
        Device::notifyAppFocus(true);
        sdk.dataDir = (assets.dir() / "data").string();
        sdk.overrides = {{"consent", "not-required"}};
        // An empty remote configuration, the default that start() points the backend at.
        assets.write("remote.json", "{}");
        facade = defaultFacade();
        manager = defaultManager();
    }
    // The world goes first, so its components are destroyed while the SDK and the backend are
    // still set up. The queue is emptied after the backend has stopped, so that nothing posted
    // late runs in the next test.
    void TearDown() override {
        world.reset();
        configureAdsSdk({});
        shutdownBackend();
        mainThreadQueue().drain();
        AdsController::Instance.reset();
        // The clock set in SetUp captured this fixture, so it must be replaced before the fixture
        // is gone.
        AdmobManager::Now = [] { return AdmobManager::Clock::now(); };
        Device::setSystemMemoryOverrideMB(0);
    }

    // --- the scene's values --------------------------------------------------------------
    static json unit(const std::string& android, const std::string& ios = "ios-id") {
        return {{"ANDROID", android}, {"IOS", ios}};
    }
    // The position is 0 for top and 1 for bottom; the size is the integer behind BannerAdSize,
    // where 0 is the standard banner.
    static json banner(const std::string& android, int position, int size = 0) {
        return {{"ANDROID", android},
                {"IOS", "ios-banner"},
                {"_AdPosition", position},
                {"adSize", size}};
    }
    // Other objects are named by their path in the scene. The paths must match the tree built by
    // adsObject(), so a renamed object has to be changed in both places.
    json defaultFacade() const {
        return {{"type", "AdsController"},
                {"TestMode", true},
                {"DebugMode", true},
                {"_admobManager", "Ads"},
                {"adPriority", {0}},
                {"_LoadingAdStuff",
                 {{"_CountdownTime", 5},
                  {"_Timer_Panel", "Ads/Canvas/Timer"},
                  {"_BackGround", "Ads/Canvas/Timer/Background"},
                  {"_CountdownDisplay", "Ads/Canvas/Timer/Count"}}},
                {"BlackBackgroundImage", "Ads/Canvas/Black"}};
    }
    // Four banner slots and one unit of each other format, all with different ids, so a mixed-up
    // slot shows in a failed comparison. "RemoteConfig" is a root object that start() adds, and
    // "Ads" is the root from adsObject().
    json defaultManager() const {
        return {{"type", "AdmobManager"},
                {"HideBannerWhenShowingFullScreenAd", true},
                {"HideTopBannersWhenShowingAppOpen", true},
                {"CanShowAppOpen", true},
                {"_BannerAdUnit",
                 {banner("ca-app-pub-7291853064118547/1000000000", 1),
                  banner("ca-app-pub-7291853064118547/1000000001", 0),
                  banner("ca-app-pub-7291853064118547/1000000002", 2),
                  banner("ca-app-pub-7291853064118547/1000000003", 3)}},
                {"_InterstitialAdUnit", {unit("ca-app-pub-7291853064118547/2000000000")}},
                {"_RewardedAdUnit", {unit("ca-app-pub-7291853064118547/3000000000")}},
                {"_RewardedInterstitalAdUnit", {unit("ca-app-pub-7291853064118547/4000000000")}},
                {"_AppOpenAdUnit", unit("ca-app-pub-7291853064118547/5000000000")},
                {"_firebaseRemoteConfigHandler", "RemoteConfig"},
                {"_consentController", "Ads"}};
    }
    // Copies facade and manager as they are at the time of the call, which is how a test's edits
    // reach the scene. In the nested braces, a list of name and value pairs becomes an object, and
    // one more pair of braces around it makes an array with that single object, the form
    // "components" and "children" need.
    json adsObject() const {
        json text = {{"type", "Text"}, {"text", ""}};
        return {{"name", "Ads"},
                {"components", {facade, manager, {{"type", "ConsentController"}}}},
                {"children",
                 {{{"name", "Canvas"},
                   {"components", {{{"type", "Canvas"}, {"sortingOrder", 31000}}}},
                   {"children",
                    {{{"name", "Black"},
                      {"active", false},
                      {"components", {{{"type", "Image"}, {"color", "#000000"}}}}},
                     {{"name", "Timer"},
                      {"children",
                       {{{"name", "Background"},
                         {"components", {{{"type", "Image"}, {"color", "#202020"}}}}},
                        {{"name", "Count"}, {"components", {text}}}}}}}}}}}};
    }

    // --- running -------------------------------------------------------------------------
    // Loads the start-up scene. atIndex0: it is build index 0 (the app-open ad's launch rule
    // then applies); otherwise it is loaded by name only.
    void start(bool atIndex0 = false, const std::string& remoteConfig = "remote.json",
               json extraRoots = json::array()) {
        BackendSettings b;
        b.dataDir = (assets.dir() / "data").string();
        b.assetsDir = assets.dir().string();
        b.remoteConfigAddress = remoteConfig;
        // Shorter than the 8 s that pumpUntil() waits by default, so a request that times out is
        // still seen within one wait.
        b.http.timeoutSeconds = 2;
        // Both are configured before the world exists, so the components find them ready when the
        // scene starts.
        configureBackend(b);
        configureAdsSdk(sdk);
        // Without atIndex0 the start-up scene is not in the build list at all. "boot" only takes
        // index 0 and is never loaded here, so it needs no scene file.
        assets.buildList(atIndex0 ? R"(["startup", "menu"])" : R"(["boot", "menu"])");
        assets.scene("menu", R"({"objects": []})");
        json roots = json::array();
        if (withFacade) roots.push_back(adsObject());
        roots.push_back({{"name", "Firebase"},
                         {"components",
                          {{{"type", "FireBaseInitializer"}},
                           {{"type", "FirebaseAnalyticsHandler"}},
                           {{"type", "GameAnalyticsInitializer"}}}}});
        roots.push_back(
            {{"name", "RemoteConfig"},
             {"components",
              {{{"type", "FirebaseRemoteConfigHandler"}, {"RemoteData", json::array()}}}}});
        // Added last, so a test's own objects follow the standard ones in the scene.
        for (auto& r : extraRoots)
            roots.push_back(r);
        assets.scene("startup", json{{"objects", roots}}.dump());
        world = std::make_unique<World>(registry, assets.dir());
        auto loaded = world->loadSceneNow("startup");
        ASSERT_TRUE(loaded) << loaded.error();
    }

    // Counts 60 frames to the second and rounds to the nearest whole frame: 1.5 s gives 90. The
    // frames run without any real waiting, so work done on other threads may not have finished
    // when this returns.
    void advance(double seconds) {
        int frames = int(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i)
            world->frame(kFixedStep);
    }
    // Frames with short sleeps, for answers from worker threads (HTTP, analytics).
    bool pumpUntil(const std::function<bool()>& done, double wallSeconds = 8) {
        auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(int(wallSeconds * 1000));
        // The condition is checked after a frame, so one that is already true still costs a frame.
        // With a 2 ms sleep, 8 s allows up to about 4000 frames, and the scene's own timers move
        // on with each of them.
        while (std::chrono::steady_clock::now() < end) {
            world->frame(kFixedStep);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Runs until the first loads of every full-screen format are in (or 8 s of real time).
    bool firstLoadsDone() {
        // Looks at slot 0 of the three formats, testing for an empty list before indexing it.
        // Banners and the app-open ad are not waited for.
        return pumpUntil([this] {
            auto& a = m();
            return !a._interstitialAd.empty() && a._interstitialAd[0] && !a._rewardedAd.empty() &&
                   a._rewardedAd[0] && !a._rewardedInterstitialAd.empty() &&
                   a._rewardedInterstitialAd[0];
        });
    }
    std::string events() {
        // Flushed first so that events still on their way are in the file before it is read. If
        // there is no file yet, the result is an empty string.
        backend().flush();
        std::ifstream in(assets.dir() / "data" / "analytics.jsonl");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Usable only after start() with a facade in the scene, as the pointers are followed without a
    // check. The same goes for m().
    AdsController& f() { return *AdsController::Instance; }
    AdmobManager& m() { return *f()._admobManager; }
    Object* find(const std::string& path) const { return world->findPath(path); }
    // False for a missing object as well as a hidden one. An active object under a hidden parent
    // also counts as hidden.
    bool shown(const std::string& path) const {
        Object* o = find(path);
        return o && o->activeInHierarchy();
    }
    // The slot must exist in the scene's banner table. One that was never shown has no view yet
    // and gives false.
    bool bannerOnScreen(int slot) {
        auto& v = m()._bannerViews[size_t(slot)];
        return v && v->viewObject() && v->viewObject()->activeInHierarchy();
    }

    ComponentRegistry registry;
    TempAssets assets;
    std::unique_ptr<World> world;
    // Handed to the ad SDK by start(), so changes must be made before it.
    AdsSdkSettings sdk;
    json facade;
    json manager;
    // Set to false before start() to leave out the whole Ads object.
    bool withFacade = true;
    AdmobManager::Clock::duration clockShift{0};
};

}  // namespace bw::test
