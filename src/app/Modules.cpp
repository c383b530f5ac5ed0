/*
 * Walks the linked modules' hook lists: classes and script commands into the global registries,
 * world installs into each world handed in.
 */
#include "app/Modules.h"

#include "platform/core/ModuleHooks.h"

namespace bw {

void registerLinkedModules(ComponentRegistry& registry) {
    const ModuleHooks& hooks = linkedModules();
    for (const auto& add : hooks.components)
        add(registry);
    for (const auto& add : hooks.scriptCommands)
        add();
}

void installWorldModules(World& world) {
    for (const auto& install : linkedModules().worldInstalls)
        install(world);
}

}  // namespace bw
