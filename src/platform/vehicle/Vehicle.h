#pragma once
// The vehicle module's part in start-up: BusVehicle, VehicleControls, SteeringWheel,
// ChaseCamera and Autopilot, and the drive-to / drive-path automation commands.
namespace bw {
class ComponentRegistry;
void registerVehicleComponents(ComponentRegistry& registry);
}  // namespace bw
