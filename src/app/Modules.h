#pragma once
// The platform modules this build carries, registered and installed in one place.
namespace bw {

class ComponentRegistry;
class World;

void registerPlatformModules(ComponentRegistry& registry);  // their component classes
void installWorldModules(World& world);                     // physics and the like, per world

}  // namespace bw
