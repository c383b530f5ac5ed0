#include "level/cockpit/LevelLinks.h"

#include "level/GameManager.h"
#include "level/PlayerScript.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw::LevelLinks {

namespace {

// The level controller and the player's bus of this world, when the scene has them.
GameManager* gameManager(World& world) {
    // Instance is global, so it may belong to a different world; such a controller is treated as
    // absent, as is one without an object.
    GameManager* g = GameManager::Instance.get();
    return g && g->gameObject() && &g->gameObject()->world() == &world ? g : nullptr;
}
PlayerScript* player(World& world) {
    // The same world test as for the controller.
    PlayerScript* p = PlayerScript::Instance.get();
    return p && p->gameObject() && &p->gameObject()->world() == &world ? p : nullptr;
}
Object* orElse(const ObjectRef& first, Object* second) {
    Object* o = first.get();
    return o ? o : second;
}

// Shared by the whole process rather than kept per world.
ObjectSource drivingCameraSource = nullptr;

}  // namespace

Object* wiper(World& world) {
    BusVehicle* bus = BusVehicle::active();
    Object* own = bus ? bus->gameObject()->findChild("Wiper") : nullptr;
    PlayerScript* p = player(world);
    return p ? orElse(p->Wraper, own) : own;
}

Object* headlights(World& world) {
    BusVehicle* bus = BusVehicle::active();
    Object* own = bus ? bus->headlights.get() : nullptr;
    PlayerScript* p = player(world);
    return p ? orElse(p->headlights, own) : own;
}

Object* startButton(World& world) {
    Object* own = world.findPath("Cockpit/EngineStart");
    PlayerScript* p = player(world);
    return p ? orElse(p->startButton, own) : own;
}

Object* typingSound(World& world) {
    Object* own = world.findPath("Cutscenes/TypingSound");
    GameManager* g = gameManager(world);
    return g ? orElse(g->TypingSOund, own) : own;
}

Object* levelInstruction(World& world) {
    Object* own = world.findPath("Cutscenes/LevelInstruction");
    GameManager* g = gameManager(world);
    return g ? orElse(g->LevelInstrution, own) : own;
}

Object* drivingControls(World& world) {
    GameManager* g = gameManager(world);
    // Here the path is tried just when there is no controller; a controller with unset Controls
    // yields null.
    return g ? g->Controls.get() : world.findPath("Controls");
}

Object* gameplayMusic(World& world, Object* own) {
    GameManager* g = gameManager(world);
    return g ? orElse(g->GPMusic, own) : own;
}

void setDrivingCameraSource(ObjectSource source) {
    drivingCameraSource = source;
}

Object* drivingCamera() {
    // Null until a source has been installed, so callers must accept null.
    return drivingCameraSource ? drivingCameraSource() : nullptr;
}

}  // namespace bw::LevelLinks
