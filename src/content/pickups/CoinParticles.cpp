/*
 * Publishes the component through a static pointer on its first enable.
 */
#include "content/pickups/CoinParticles.h"

namespace bw {

void CoinParticles::onEnable() {
    if (published_) return;
    published_ = true;
    Instance = self<CoinParticles>();
}

}  // namespace bw
