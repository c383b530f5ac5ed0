/*
 * Enters the module's component types in the registry under the names given here, and its
 * automation commands along with them.
 */
#include "platform/vehicle/Vehicle.h"

#include "platform/core/ModuleHooks.h"
#include "platform/core/Registry.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"
#include "platform/vehicle/CabGauges.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/DriveCommands.h"
#include "platform/vehicle/DriveHud.h"
#include "platform/vehicle/SteeringWheel.h"
#include "platform/vehicle/VehicleControls.h"

namespace bw {

void registerVehicleComponents(ComponentRegistry& registry) {
    registry.add<BusVehicle>("BusVehicle");
    registry.add<VehicleControls>("VehicleControls");
    registry.add<SteeringWheel>("SteeringWheel");
    registry.add<ChaseCamera>("ChaseCamera");
    registry.add<DriveHud>("DriveHud");
    registry.add<Autopilot>("Autopilot");
    registry.add<CabGauges>("CabGauges");
    registerDriveCommands();
}

// Only adds the function to the list; nothing is registered until the list's entries are called,
// so the hook must be added before that.
void addVehicleHooks(ModuleHooks& hooks) {
    hooks.components.push_back(registerVehicleComponents);
}

}  // namespace bw
