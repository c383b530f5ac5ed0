/*
 * On first being enabled, publishes itself as the shared instance and activates the model at the
 * selected bus's index.
 */
#include "content/pickups/texturex.h"

#include "content/pickups/LevelContext.h"
#include "platform/core/Log.h"

namespace bw {

void texturex::awake() {
    logDebug(std::to_string(selectedBus()));
}

void texturex::onEnable() {
    if (published_) return;
    published_ = true;
    Instancee = self<texturex>();
    int bus = selectedBus();
    // The sign is tested before the cast, since -1 as size_t would be huge. With 3 entries, 0 to 2
    // pass.
    if (bus < 0 || size_t(bus) >= DBuss1.size()) {
        logError("texturex on '" + gameObject()->path() + "': no DBuss1 entry for bus " +
                 std::to_string(bus) + " (it has " + std::to_string(DBuss1.size()) + ")");
        return;
    }
    if (Object* model = DBuss1[size_t(bus)].get()) model->setActive(true);
}

void texturex::reflect(ClassBuilder<texturex>& c) {
    c.field("DBuss1", &texturex::DBuss1);
}

}  // namespace bw
