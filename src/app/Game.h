#pragma once
// The assembled game: the component registry with every module's classes, the world, the
// store in the data directory, the services' settings, and the start-up scene.
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/SaveNotice.h"
#include "app/Settings.h"
#include "platform/core/Result.h"

namespace bw {

class World;

class Game {
  public:
    // Opens the store and applies the settings. Fails when the game cannot start: the data
    // directory is in use by another process, say.
    [[nodiscard]] static Result<std::unique_ptr<Game>> create(const CommandLine& cl);
    ~Game();

    World& world() { return *world_; }
    const Settings& settings() const { return settings_; }
    const std::string& dataDir() const { return dataDir_; }

    // Loads the start-up scene; with a scene name, keeps only its long-lived objects and goes
    // to that scene instead. Fails when a scene does not load.
    [[nodiscard]] Status start(const std::string& sceneName);
    // Flushes everything; also run by the destructor. Fails (and says so in the log, naming
    // the keys) when the store could not save what changed: that progress is lost.
    [[nodiscard]] Status shutdown();

  private:
    Game() = default;
    std::string dataDir_;
    std::string assetsDir_;
    Settings settings_;
    std::unique_ptr<World> world_;
    int focusListener_ = 0;
    SaveNotice saveNotice_;
    bool shutDown_ = false;
};

void registerGameComponents();  // every module's classes, into ComponentRegistry::global()

}  // namespace bw
