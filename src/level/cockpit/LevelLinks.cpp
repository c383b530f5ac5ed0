#include "level/cockpit/LevelLinks.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw::LevelLinks {

namespace {

Object* activeBus() {
    BusVehicle* bus = BusVehicle::active();
    return bus ? bus->gameObject() : nullptr;
}

}  // namespace

Object* wiper(World&) {
    Object* bus = activeBus();
    return bus ? bus->findChild("Wiper") : nullptr;
}

Object* headlights(World&) {
    BusVehicle* bus = BusVehicle::active();
    return bus ? bus->headlights.get() : nullptr;
}

Object* startButton(World& world) {
    return world.findPath("Cockpit/EngineStart");
}

Object* typingSound(World& world) {
    return world.findPath("Cutscenes/TypingSound");
}

Object* levelInstruction(World& world) {
    return world.findPath("Cutscenes/LevelInstruction");
}

namespace {
ObjectSource drivingCameraSource = nullptr;
}

void setDrivingCameraSource(ObjectSource source) {
    drivingCameraSource = source;
}

Object* drivingCamera() {
    return drivingCameraSource ? drivingCameraSource() : nullptr;
}

}  // namespace bw::LevelLinks
