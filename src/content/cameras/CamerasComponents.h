/*
 * Declares the camera components' registration call; the registry is only forward-declared.
 */
#pragma once
namespace bw {
class ComponentRegistry;
void registerCamerasComponents(ComponentRegistry& registry);
}  // namespace bw
