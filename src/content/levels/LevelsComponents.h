#pragma once
namespace bw {
class ComponentRegistry;
// LevelBuilder and LevelsEnableManager.
void registerLevelsComponents(ComponentRegistry& registry);
}  // namespace bw
