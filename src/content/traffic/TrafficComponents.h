#pragma once
namespace bw {
class ComponentRegistry;
// TrafficController.
void registerTrafficComponents(ComponentRegistry& registry);
}  // namespace bw
