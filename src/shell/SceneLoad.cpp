/*
 * Loads scene 1 on start, and separately keeps a plugin object alive.
 */
#include "shell/SceneLoad.h"

#include "platform/core/World.h"

namespace bw {

void SceneLoad::start() {
    gameObject()->world().loadScene(1);
}

void PluginManager::awake() {
    gameObject()->world().keepAlive(gameObject());
}

}  // namespace bw
