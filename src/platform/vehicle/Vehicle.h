#pragma once
// The vehicle module's part in start-up: BusVehicle, VehicleControls, SteeringWheel,
// ChaseCamera and Autopilot, and the drive-to / drive-path automation commands.
namespace bw {

struct ModuleHooks;
class ComponentRegistry;
void registerVehicleComponents(ComponentRegistry& registry);
// The module's part in the program (platform/core/ModuleHooks.h).
void addVehicleHooks(ModuleHooks& hooks);

}  // namespace bw
