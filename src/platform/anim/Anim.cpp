/*
 * Makes the animation components known by name; the hook only queues the registration function, so
 * nothing is registered until the queued functions are run with a registry.
 */
#include "platform/anim/Anim.h"

#include "platform/anim/Animator.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/anim/Tween.h"
#include "platform/core/ModuleHooks.h"
#include "platform/core/Registry.h"

namespace bw {

void registerAnimComponents(ComponentRegistry& registry) {
    registry.add<Animator>("Animator");
    registry.add<TimelinePlayer>("TimelinePlayer");
    registry.add<TweenAnimation>("TweenAnimation");
    registry.add<TextCountUp>("TextCountUp");
}

void addAnimHooks(ModuleHooks& hooks) {
    hooks.components.push_back(registerAnimComponents);
}

}  // namespace bw
