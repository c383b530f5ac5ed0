/*
 * Declares the registration call for the cutscene components.
 */
#pragma once
namespace bw {
class ComponentRegistry;
void registerCutscenesComponents(ComponentRegistry& registry);
}  // namespace bw
