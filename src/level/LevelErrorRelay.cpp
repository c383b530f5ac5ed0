/*
 * Polls a shared pending message and hands it to the main menu's alert dialog once that scene is
 * active and the dialog exists.
 */
#include "level/LevelErrorRelay.h"

#include "content/levels/LevelsEnableManager.h"
#include "menus/AlertMessage.h"
#include "platform/core/World.h"

namespace bw {

namespace {
constexpr int kMainMenu = 1;
constexpr const char* kRelayName = "LevelErrorRelay";
}  // namespace

void LevelErrorRelay::ensure(World& world) {
    // A relay already in this world is reused, so repeated calls add no second one.
    if (world.findComponent<LevelErrorRelay>()) return;
    Object* o = world.createObject(kRelayName);
    world.keepAlive(o);
    o->addComponent<LevelErrorRelay>();
}

void LevelErrorRelay::update() {
    std::string& message = LevelsEnableManager::pendingAlert;
    if (message.empty()) return;
    World& w = gameObject()->world();
    Scene* scene = w.activeScene();
    auto& alert = AlertMessage::Instance;
    if (!scene || scene->buildIndex() != kMainMenu || !alert || !alert->gameObject()) return;
    alert->ShowAlert_Ok("This level cannot be played", message);
    // Cleared only once shown; until then it waits for a later frame.
    message.clear();
}

}  // namespace bw
