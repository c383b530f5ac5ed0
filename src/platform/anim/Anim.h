#pragma once
// The animation module's part in start-up: Animator, TimelinePlayer, TweenAnimation and
// TextCountUp.
namespace bw {
class ComponentRegistry;
void registerAnimComponents(ComponentRegistry& registry);
}  // namespace bw
