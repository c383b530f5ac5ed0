#pragma once
// The animation module's part in start-up: Animator, TimelinePlayer, TweenAnimation and
// TextCountUp.
namespace bw {

struct ModuleHooks;
class ComponentRegistry;
void registerAnimComponents(ComponentRegistry& registry);
// The module's part in the program (platform/core/ModuleHooks.h).
void addAnimHooks(ModuleHooks& hooks);

}  // namespace bw
