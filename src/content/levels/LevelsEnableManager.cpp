#include "content/levels/LevelsEnableManager.h"

#include "shell/MenuAlert.h"

#include "content/levels/LevelBuilder.h"
#include "content/levels/LevelFileWatch.h"
#include "menus/MainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/DestinationSign.h"
#include "platform/vehicle/BusVehicle.h"
#include "shell/LaunchRequest.h"
#include "shell/LevelCatalogue.h"

namespace bw {

namespace {

// The level the scene is loaded for, before the level controller has made the selection
// record: the menu's pick, else the command line's, else 1.
int levelToPlay() {
    if (MainMenuManager::Instance) return MainMenuManager::Instance->leveslNo;
    return launchRequest().level.value_or(1);
}

}  // namespace

void LevelsEnableManager::awake() {
    Instance = self<LevelsEnableManager>();
    if (catalogue) makeRoots();
    Time::setTargetFrameRate(60);
    // After the creation and first-enabled calls of the scene, so the bus chooser has picked.
    invoke("selectLevel", 0, [this] { selectLevel(); });
}

void LevelsEnableManager::selectLevel() {
    int level = MainMenuManager::Instance ? MainMenuManager::Instance->leveslNo : 1;
    if (level < 1 || level > int(levels.size())) {
        logWarning("LevelsEnableManager: level " + std::to_string(level) + " is not one of the " +
                   std::to_string(levels.size()) + " levels; showing level 1");
        level = 1;
    }
    selected_ = level;
    for (auto& ref : levels) {
        if (Object* o = ref.get()) o->setActive(false);
    }
    Object* root = levels.empty() ? nullptr : levels[size_t(level - 1)].get();
    if (!root) {
        logError("LevelsEnableManager: level " + std::to_string(level) + " has no content root");
        return;
    }
    root->setActive(true);
    if (levelFailed(*root)) return;
    if (auto* builder = root->getComponent<LevelBuilder>()) {
        builder->buildGeometry();
        // The buses' destination displays show the route being driven.
        if (const auto* spec = builder->spec())
            DestinationSign::setDestination(std::to_string(level) + " " + spec->title);
    }
    placeBus(*root, level);
}

void LevelsEnableManager::placeBus(Object& root, int level) {
    StartPose pose;
    if (size_t(level) <= PlayerPos.size()) {
        pose = PlayerPos[size_t(level - 1)];
    } else if (Object* start = root.findChild("Start")) {
        pose.position = start->transform().position();
        pose.rotation = start->transform().rotation();
    } else {
        return;
    }
    // Every level, level 1 as well, starts at its own file's start pose: the scene's bus
    // placement knows nothing of a level's route.
    if (BusVehicle* bus = BusVehicle::active()) bus->resetTo(pose.position, pose.rotation);
}

bool LevelsEnableManager::levelFailed(Object& root) {
    auto* builder = root.getComponent<LevelBuilder>();
    if (!builder || builder->build()) return false;
    postMenuAlert({"This level cannot be played", builder->error()});
    logError("LevelsEnableManager: level " + std::to_string(selected_) +
             " cannot be played; back to the main menu");
    if (Object* o = gameObject()) o->world().loadScene(menuBuildIndex);
    return true;
}

void LevelsEnableManager::makeRoots() {
    Object* self = gameObject();
    if (!self) return;
    const LevelCatalogue& list = levelCatalogue(self->world().assetsDir());
    // A number outside the catalogue shows level 1 (selectLevel says so): build that one.
    int played = levelToPlay();
    if (!list.level(played)) played = 1;
    levels.clear();
    for (const CatalogueEntry& e : list.entries())
        levels.emplace_back(makeRoot(e.number, e.number == played));
    if (Object* o = gameObject(); o && launchRequest().watch && launchRequest().levelFile)
        o->addComponent<LevelFileWatch>();
}

// Every level has its root (scripts and the set-up find Levels/LevelN); only the played one
// reads its file, so a long catalogue costs a few empty objects.
Object* LevelsEnableManager::makeRoot(int number, bool build) {
    World& w = gameObject()->world();
    const CatalogueEntry* entry = levelCatalogue(w.assetsDir()).level(number);
    auto root = std::make_shared<Object>(w, "Level" + std::to_string(number));
    if (build && entry) {
        auto* builder = root->addComponent<LevelBuilder>();
        builder->file = entry->file;
        // A --level-file is read where it lies; the catalogue's own by name, as scenes do.
        if (entry->fromCommandLine) builder->path = entry->path;
        builder->deferGeometry = true;
    }
    return w.attachDetached(std::move(root), gameObject());
}

Status LevelsEnableManager::rebuildLevel() {
    Object* self = gameObject();
    const int level = selected_;
    if (!self || level < 1 || size_t(level) > levels.size())
        return Error{"no level is being played"};
    Object* old = levels[size_t(level - 1)].get();
    // Read first: a file saved half-way, or with a fault, leaves the level being driven.
    const CatalogueEntry* entry = levelCatalogue(self->world().assetsDir()).level(level);
    if (!entry) return Error{"level " + std::to_string(level) + " is not in the catalogue"};
    auto spec = levels::readLevelFile(entry->path, self->world().assetsDir() / "prefabs");
    if (!spec) return spec.failure();
    if (old) {
        old->setName(old->name() + " (replaced)");
        self->world().destroy(old);
    }
    Object* root = makeRoot(level, true);
    levels[size_t(level - 1)] = ObjectRef(root);
    auto* builder = root->getComponent<LevelBuilder>();
    if (!builder) return Error{"the level was not built"};
    if (auto built = builder->build(); !built) return built;
    builder->buildGeometry();
    placeBus(*root, level);
    return {};
}

void LevelsEnableManager::reflect(ClassBuilder<LevelsEnableManager>& c) {
    c.field("levels", &LevelsEnableManager::levels)
        .field("PlayerPos", &LevelsEnableManager::PlayerPos)
        .field("menuBuildIndex", &LevelsEnableManager::menuBuildIndex)
        .field("catalogue", &LevelsEnableManager::catalogue)
        .op("selectLevel", &LevelsEnableManager::selectLevel);
}

}  // namespace bw
