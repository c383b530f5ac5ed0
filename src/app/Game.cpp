/*
 * Builds the running game from a command line, starts its scene and takes it all down again.
 * Game::create finds the folders, loads the settings, opens the store, configures the services and
 * then builds the World, whose hooks drive saving: a flush before a scene change and a tick at the
 * end of a frame. The store is shared state reached through store() and storeOf(), so it is set
 * before the world exists and released after the world is gone. shutdown reports progress that
 * could not be saved.
 */
#include "app/Game.h"

#include <cstdlib>
#include <filesystem>

#include "ads/AdsComponents.h"
#include "app/ControlSettings.h"
#include "app/Modules.h"
#include "app/Paths.h"
#include "app/ScriptRunner.h"
#include "app/Version.h"
#include "content/cameras/CamerasComponents.h"
#include "content/cutscenes/CutscenesComponents.h"
#include "content/guide/GuideComponents.h"
#include "content/levels/LevelsComponents.h"
#include "content/orbit/OrbitComponents.h"
#include "content/pickups/PickupsComponents.h"
#include "content/traffic/TrafficComponents.h"
#include "level/LevelComponents.h"
#include "level/cockpit/CockpitComponents.h"
#include "menus/MenuLinks.h"
#include "menus/MenusComponents.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/PrivateFile.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/store/Store.h"
#include "services/ServicesComponents.h"
#include "shell/SettingsScreen.h"
#include "shell/ShellComponents.h"

namespace bw {

// The registry is global while create may run more than once in a process, so the flag makes later
// calls do nothing instead of registering the classes again.
void registerGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry& r = ComponentRegistry::global();
    registerCoreComponents(r);
    registerLinkedModules(r);
    registerShellComponents(r);
    registerServicesComponents(r);
    registerAdsComponents(r);
    registerMenusComponents(r);
    registerCamerasComponents(r);
    registerCockpitComponents(r);
    registerCutscenesComponents(r);
    registerGuideComponents(r);
    registerLevelsComponents(r);
    registerPickupsComponents(r);
    registerTrafficComponents(r);
    registerLevelComponents(r);
    registerOrbitComponents(r);
}

namespace {

// An empty name means nobody asked for a folder, so the message lists the places searched instead.
std::string missingDataMessage(const std::string& asked) {
    if (!asked.empty()) return "no game data in " + asked + " (it has no scenes/build.json)";
    std::string where;
    for (const auto& dir : assetsSearchPath())
        where += (where.empty() ? "" : ", ") + dir;
    return "no game data found; looked in " + where + " (set BUSWAY_ASSETS or pass --assets DIR)";
}

// Text other than "on" or "off" counts as Auto, so a misspelt mode does not stop the launch.
NetworkMode networkModeFrom(const std::string& s) {
    return s == "on" ? NetworkMode::On : s == "off" ? NetworkMode::Off : NetworkMode::Auto;
}

}  // namespace

Result<std::unique_ptr<Game>> Game::create(const CommandLine& cl) {
    std::unique_ptr<Game> game(new Game);
    game->dataDir_ = cl.dataDir.empty() ? defaultDataDir() : cl.dataDir;
    game->assetsDir_ = cl.assetsDir.empty() ? defaultAssetsDir() : cl.assetsDir;
    if (!holdsGameData(game->assetsDir_)) {
        // Names the folder the player asked for: --assets first, then BUSWAY_ASSETS. A variable
        // that is set but empty counts as not set.
        const char* fromEnv = std::getenv("BUSWAY_ASSETS");
        return Error{missingDataMessage(!cl.assetsDir.empty() ? cl.assetsDir
                                        : fromEnv && *fromEnv ? std::string(fromEnv)
                                                              : std::string())};
    }
    if (auto made = makePrivateDirectories(game->dataDir_); !made) {
        return Error{"cannot create the data directory " + game->dataDir_ + ": " + made.error()};
    }
    logInfo(std::string("busway ") + versionText() + " (data " + game->assetsDir_ + ")");

    std::vector<std::string> settingsErrors;
    std::string configFile = cl.configFile.empty() ? defaultConfigFile() : cl.configFile;
    // Only a file named with --config is reported as missing; the default one may simply not be
    // there.
    if (!cl.configFile.empty() && !std::filesystem::exists(configFile)) {
        logError("settings: " + configFile + " does not exist (the defaults stand)");
    }
    // Faults in the settings are collected and logged one by one, and the launch goes on with what
    // loadSettings returned.
    game->settings_ = loadSettings(configFile, settingsErrors);
    for (const auto& e : settingsErrors)
        logError("settings: " + e);
    applyControlSettings(game->settings_);
    installUserSettings(game->settings_, configFile);

    auto s = Store::open(game->dataDir_);
    if (!s) return s.failure();
    // Only the process that holds the data folder writes its log; the earlier lines of this
    // run (settings, the store opening) go in first.
    openLogFile(game->dataDir_ + "/busway.log", true);
    setStore(std::move(s).value());
    SettingsScreen::applyStoredVolumes();

    BackendSettings backendSettings;
    backendSettings.dataDir = game->dataDir_;
    backendSettings.assetsDir = game->assetsDir_;
    backendSettings.remoteConfigAddress = game->settings_.remoteConfigAddress;
    backendSettings.analyticsCollectorAddress = game->settings_.analyticsCollector;
    // A format name that is not recognised falls back to Jsonl.
    backendSettings.analyticsFormat =
        analyticsFormatNamed(game->settings_.analyticsFormat).value_or(AnalyticsFormat::Jsonl);
    backendSettings.analyticsKey = game->settings_.analyticsKey;
    backendSettings.dependencyStatus = game->settings_.dependencyStatus;
    configureBackend(backendSettings);
    AdsSdkSettings ads;
    ads.adServer = game->settings_.adServer;
    ads.viewer = game->settings_.adViewer;
    ads.overrides = game->settings_.adsOverrides;
    ads.dataDir = game->dataDir_;
    // The demo watches its ads to the end by itself, as the headless viewer does.
    ads.headless = cl.headless || cl.demo;
    configureAdsSdk(ads);
    // Registered before the mode is set below, so a change in reachability caused by that call can
    // already reach the backend.
    Device::onNetworkModeChanged([](bool reachable) { backend().setNetworkAvailable(reachable); });

    Device::setNetworkMode(networkModeFrom(game->settings_.networkMode));
    Device::setSystemMemoryOverrideMB(game->settings_.memoryMB);
    Device::setOpenURLsForReal(!cl.headless);
    menuLinks() = game->settings_.links;

    registerGameComponents();
    ScriptRunner::registerBuiltins();
    // The world gets the global registry, so the components and script built-ins are registered
    // first.
    game->world_ = std::make_unique<World>(ComponentRegistry::global(), game->assetsDir_);
    installWorldModules(*game->world_);
    auto& hooks = game->world_->hooks();
    // The hooks hold a plain pointer to the game. That works because the game owns the world they
    // belong to, and because the Game object stays at one address when create hands its unique_ptr
    // to the caller.
    hooks.beforeSceneChange = [g = game.get()] { storeOf(*g->world_).flush(); };
    // The failure is read after the tick, so the notice shows how saving stands in this frame and
    // goes away in the first frame without a failure.
    hooks.endOfFrame = [g = game.get()](double realNow) {
        Store& saved = storeOf(*g->world_);
        saved.tick(realNow);
        g->saveNotice_.update(*g->world_, saved.savingFailure());
    };
    // The returned id is kept so that shutdown can remove the listener, which uses the store and
    // must not outlive it.
    game->focusListener_ = Device::addAppFocusListener([](bool focused) {
        if (!focused) store().flush();  // going to the background is a flush point
    });
    return game;
}

// The start-up scene is entry 0 of the build list and is loaded first even when another scene is
// asked for, because the long-lived objects come from it.
Status Game::start(const std::string& sceneName) {
    World& w = *world_;
    std::string first = w.sceneNameForIndex(0);
    if (first.empty()) return Error{"assets/scenes/build.json lists no start-up scene"};
    if (auto loaded = w.loadSceneNow(first); !loaded) return loaded;
    // Asking for the start-up scene by name takes the same path as asking for none, so it is not
    // loaded twice.
    if (!sceneName.empty() && sceneName != first) {
        // The long-lived objects kept themselves alive while the start-up scene was created;
        // everything else of it goes before it ever runs a frame.
        return w.loadSceneNow(sceneName);
    }
    return {};
}

namespace {

// The keys a failed last flush leaves unsaved, by name (the coins, the bus bought, ...), so
// the player and whoever reads the log know what the next launch will not have.
std::string unsavedAtQuit(const Store& s) {
    // Keeps the message short: with 15 changed keys it names the first 12 and ends with "and 3
    // more".
    constexpr size_t kNamed = 12;
    const auto keys = s.dirtyKeys();
    std::string named;
    for (size_t i = 0; i < keys.size() && i < kNamed; ++i)
        named += (i ? ", " : "") + keys[i];
    if (keys.size() > kNamed) named += " and " + std::to_string(keys.size() - kNamed) + " more";
    return "store: at quit " + std::to_string(keys.size()) + " changed keys were not saved (" +
           named + "); " + s.savingFailure().value_or("saving failed") + "; this progress is lost";
}

}  // namespace

Status Game::shutdown() {
    // A second call returns success without doing anything, even if the first one failed, so only
    // the first result tells whether progress was lost. This also lets the destructor run after an
    // explicit shutdown.
    if (shutDown_) return {};
    shutDown_ = true;
    Device::removeAppFocusListener(focusListener_);
    // The world goes before the last flush, so whatever its objects put in the store while being
    // destroyed is still included.
    world_.reset();
    shutdownBackend();
    Status saved;
    // The list of unsaved keys has to be built while the store is still open, and logged before
    // the log file is closed below.
    if (!store().flush()) {
        const std::string lost = unsavedAtQuit(store());
        logError(lost);
        saved = Error{lost};
    }
    // Release the data directory for the next process; the store flushes once more on close.
    releaseStore();
    closeLogFile();
    return saved;
}

Game::~Game() {
    // A caller that did not shut the game down has no exit status to give; the log has said it.
    (void)shutdown();
}

}  // namespace bw
