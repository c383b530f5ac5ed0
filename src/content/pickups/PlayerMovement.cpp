/*
 * A touch sets a target pose and a flag; update then feeds scaled frame time to step, which closes
 * part of the gap each frame until it is small enough. The target is kept as plain values, so
 * moving the placed object later does not shift it.
 */
#include "content/pickups/PlayerMovement.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace bw {

void PlayerMovement::onTriggerEnter(Collider& other) {
    Object* zone = other.gameObject();
    if (!zone || !zone->compareTag("MoveBus")) return;
    Object* placed = moveBusTransform.get();
    // Leaves before the target is touched, so an easing already under way goes on to its old pose.
    if (!placed) {
        logError("PlayerMovement on '" + gameObject()->path() + "': no moveBusTransform to place");
        return;
    }
    placed->transform().setPosition(zone->transform().position());
    placed->transform().setRotation(zone->transform().rotation());
    logDebug("New Possition Set");
    targetPosition = placed->transform().position();
    targetRotation = placed->transform().rotation();
    isMoving = true;
}

void PlayerMovement::update() {
    step(float(ticksToSeconds(gameObject()->world().clock().scaledDelta)));
}

void PlayerMovement::step(float dt) {
    if (!isMoving) return;
    Transform& t = transform();
    // The share of the remaining gap closed this frame: 0.02 s at speed 2 gives 0.04, so a gap of
    // 10 becomes 9.6. The clamp keeps a long frame from passing the target: 0.6 s would give 1.2.
    float move = std::clamp(dt * speed, 0.0f, 1.0f);
    float turn = std::clamp(dt * rotationSpeed, 0.0f, 1.0f);
    t.setPosition(glm::mix(t.position(), targetPosition, move));
    t.setRotation(glm::slerp(t.rotation(), targetRotation, turn));
    if (glm::distance(t.position(), targetPosition) < kArrivedDistance) isMoving = false;
}

void PlayerMovement::reflect(ClassBuilder<PlayerMovement>& c) {
    c.field("moveBusTransform", &PlayerMovement::moveBusTransform)
        .field("speed", &PlayerMovement::speed)
        .field("rotationSpeed", &PlayerMovement::rotationSpeed)
        .field("isMoving", &PlayerMovement::isMoving)
        .field("targetPosition", &PlayerMovement::targetPosition)
        .field("targetRotation", &PlayerMovement::targetRotation);
}

}  // namespace bw
