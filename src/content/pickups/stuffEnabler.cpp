/*
 * Publishes itself through the static Instance on its first enable; later enables leave that
 * pointer alone.
 */
#include "content/pickups/stuffEnabler.h"

namespace bw {

void stuffEnabler::onEnable() {
    if (published_) return;
    published_ = true;
    Instance = self<stuffEnabler>();
}

void stuffEnabler::reflect(ClassBuilder<stuffEnabler>& c) {
    c.field("ArrowsLevels", &stuffEnabler::ArrowsLevels);
}

}  // namespace bw
