#include "level/cockpit/LevelLinks.h"

#include "level/CutsceneHandles.h"
#include "level/GameManager.h"
#include "level/PlayerScript.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace bw::LevelLinks {

namespace {

// The level controller and the player's bus of this world, when the scene has them. The
// controller publishes itself when it wakes, which may come after the cutscenes' first step
// in the same load: until then it is found among the world's components.
GameManager* gameManager(World& world) {
    GameManager* g = GameManager::Instance.get();
    if (g && g->gameObject() && &g->gameObject()->world() == &world) return g;
    return world.findComponent<GameManager>();
}
PlayerScript* player(World& world) {
    PlayerScript* p = PlayerScript::Instance.get();
    return p && p->gameObject() && &p->gameObject()->world() == &world ? p : nullptr;
}

}  // namespace

Object* wiper(World& world) {
    PlayerScript* p = player(world);
    return p ? p->Wraper.get() : nullptr;
}

Object* headlights(World& world) {
    PlayerScript* p = player(world);
    return p ? p->headlights.get() : nullptr;
}

Object* startButton(World& world) {
    PlayerScript* p = player(world);
    return p ? p->startButton.get() : nullptr;
}

Object* typingSound(World& world) {
    GameManager* g = gameManager(world);
    return g ? g->TypingSOund.get() : nullptr;
}

Object* levelInstruction(World& world) {
    GameManager* g = gameManager(world);
    return g ? g->LevelInstrution.get() : nullptr;
}

Object* drivingControls(World& world) {
    GameManager* g = gameManager(world);
    return g ? g->Controls.get() : nullptr;
}

Object* gameplayMusic(World& world) {
    GameManager* g = gameManager(world);
    return g ? g->GPMusic.get() : nullptr;
}

Object* drivingCamera() {
    return CutsceneHandles::drivingCamera();
}

}  // namespace bw::LevelLinks
