/*
 * Animates a burst of coin icons that spread from one point and then fly to another. play() fills
 * the icon pool, draws a burst point per coin and resets the age; update() then derives each
 * icon's place, size and visibility from that age.
 */
#include "content/pickups/CoinFly.h"

#include <algorithm>
#include <cmath>

#include "content/pickups/RandomDraw.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"

namespace bw {

void CoinFly::makeIcons() {
    World& world = gameObject()->world();
    // Starting at the pool's size lets a replay reuse its icons and add just the shortfall.
    for (int i = int(icons_.size()); i < count; ++i) {
        Object* icon = world.createObject("Coin" + std::to_string(i), gameObject());
        auto* rect = icon->addComponent<RectTransform>();
        rect->sizeDelta = {iconSize, iconSize};
        auto* image = icon->addComponent<Image>();
        image->sprite = "coin";
        image->color = {1.0f, 0.82f, 0.25f, 1};
        image->raycastTarget = false;
        icon->setActive(false);
        icons_.emplace_back(icon);
    }
}

void CoinFly::play() {
    makeIcons();
    burstAt_.clear();
    for (int i = 0; i < count; ++i) {
        // Even spacing around the circle plus up to about 1 radian of jitter; max() avoids
        // dividing by zero.
        float a = float(i) / float(std::max(count, 1)) * 6.2832f + float(drawInt(0, 100)) * 0.01f;
        float r = spreadRadius * (0.55f + float(drawInt(0, 45)) * 0.01f);
        burstAt_.push_back(from + Vec2(std::cos(a) * r, std::sin(a) * r * 0.7f));
    }
    age_ = 0;
    // Places the icons at once instead of leaving them until the next update.
    update();
}

void CoinFly::update() {
    if (icons_.empty()) return;
    if (age_ < 1e8f) age_ += float(ticksToSeconds(gameObject()->world().clock().scaledDelta));
    for (size_t i = 0; i < icons_.size(); ++i) {
        Object* icon = icons_[i].get();
        if (!icon) continue;
        float t = (age_ - stagger() * float(i)) / std::max(seconds, 0.01f);
        // Icons beyond the current count have no burst point and stay hidden.
        bool flying = i < burstAt_.size() && t >= 0 && t < 1;
        if (icon->activeSelf() != flying) icon->setActive(flying);
        if (!flying) continue;
        // Out to the burst point in the first third, then an eased arc into the counter.
        Vec2 p;
        if (t < 0.3f) {
            float k = t / 0.3f;
            // Fast start, slow end: t 0.15 gives k 0.5 and 75% of the way out.
            p = glm::mix(from, burstAt_[i], 1 - (1 - k) * (1 - k));
        } else {
            float k = (t - 0.3f) / 0.7f;
            // Slow start, fast end: t 0.65 gives k 0.5, a quarter of the way, at scale 0.8.
            p = glm::mix(burstAt_[i], to, k * k);
        }
        auto* rect = icon->getComponent<RectTransform>();
        rect->anchoredPosition = p;
        float scale = t < 0.3f ? 1.0f : 1.0f - 0.4f * (t - 0.3f) / 0.7f;
        rect->sizeDelta = {iconSize * scale, iconSize * scale};
    }
}

void CoinFly::reflect(ClassBuilder<CoinFly>& c) {
    c.field("count", &CoinFly::count)
        .field("from", &CoinFly::from)
        .field("to", &CoinFly::to)
        .field("seconds", &CoinFly::seconds)
        .field("spreadRadius", &CoinFly::spreadRadius)
        .field("iconSize", &CoinFly::iconSize)
        .op("play", &CoinFly::play);
}

}  // namespace bw
