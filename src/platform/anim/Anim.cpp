#include "platform/anim/Anim.h"

#include "platform/anim/Animator.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/anim/Tween.h"
#include "platform/core/Registry.h"

namespace bw {

void registerAnimComponents(ComponentRegistry& registry) {
    registry.add<Animator>("Animator");
    registry.add<TimelinePlayer>("TimelinePlayer");
    registry.add<TweenAnimation>("TweenAnimation");
    registry.add<TextCountUp>("TextCountUp");
}

}  // namespace bw
