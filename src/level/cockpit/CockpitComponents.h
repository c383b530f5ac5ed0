/*
 * Declares the cockpit's registration function; the forward declaration spares includers the
 * registry's header.
 */
#pragma once
namespace bw {
class ComponentRegistry;
void registerCockpitComponents(ComponentRegistry& registry);
}  // namespace bw
