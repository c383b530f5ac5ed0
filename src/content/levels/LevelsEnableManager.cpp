#include "content/levels/LevelsEnableManager.h"

#include "shell/MenuAlert.h"

#include "content/levels/LevelBuilder.h"
#include "menus/MainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/DestinationSign.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw {

void LevelsEnableManager::awake() {
    Instance = self<LevelsEnableManager>();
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

    StartPose pose;
    if (size_t(level) <= PlayerPos.size()) {
        pose = PlayerPos[size_t(level - 1)];
    } else if (Object* start = root->findChild("Start")) {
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

void LevelsEnableManager::reflect(ClassBuilder<LevelsEnableManager>& c) {
    c.field("levels", &LevelsEnableManager::levels)
        .field("PlayerPos", &LevelsEnableManager::PlayerPos)
        .field("menuBuildIndex", &LevelsEnableManager::menuBuildIndex)
        .op("selectLevel", &LevelsEnableManager::selectLevel);
}

}  // namespace bw
