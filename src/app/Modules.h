#pragma once
// The modules this build carries, reached through their hooks (platform/core/ModuleHooks.h)
// in one place. CMake writes the list of hooks functions from the modules that exist
// (LinkedModules.cpp in the build tree), so nothing here names a module.
namespace bw {

class ComponentRegistry;
class World;
struct ModuleHooks;

const ModuleHooks& linkedModules();  // every linked module's hooks, gathered on first use

void registerLinkedModules(ComponentRegistry& registry);  // their classes and script commands
void installWorldModules(World& world);                   // physics and the like, per world

}  // namespace bw
