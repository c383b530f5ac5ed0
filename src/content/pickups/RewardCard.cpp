/*
 * Each frame copies the complete panel's visibility in the hierarchy onto the card; with no
 * GameManager or no panel the card is hidden.
 */
#include "content/pickups/RewardCard.h"

#include "level/GameManager.h"

namespace bw {

void RewardCard::update() {
    Object* shown = card.get();
    if (!shown) return;
    Object* panel = GameManager::Instance ? GameManager::Instance->CompletePanel.get() : nullptr;
    bool up = panel && panel->activeInHierarchy();
    // Set on a change alone, so setActive is not called each frame.
    if (shown->activeSelf() != up) shown->setActive(up);
}

void RewardCard::reflect(ClassBuilder<RewardCard>& c) {
    c.field("card", &RewardCard::card);
}

}  // namespace bw
