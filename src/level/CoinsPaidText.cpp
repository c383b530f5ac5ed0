/*
 * Rewrites the Text beside it from the game manager's running coin total on every update.
 */
#include "level/CoinsPaidText.h"

#include "level/GameManager.h"
#include "platform/core/Object.h"
#include "platform/core/Widgets.h"

namespace bw {

std::string CoinsPaidText::describe(int coins) {
    return "+" + std::to_string(coins) + "$ to spend";
}

void CoinsPaidText::update() {
    GameManager* gm = GameManager::Instance.get();
    Text* text = gameObject()->getComponent<Text>();
    if (!gm || !text) return;
    std::string shown = describe(gm->coinsPaid());
    // The text is set only when the amount has changed, not on each update.
    if (text->text != shown) text->setText(shown);
}

void CoinsPaidText::reflect(ClassBuilder<CoinsPaidText>&) {}

}  // namespace bw
