/*
 * Watches the level and the weather each frame and acts only on the change from light to dark,
 * which dark_ remembers.
 */
#include "level/cockpit/AutoLights.h"

#include "content/levels/LevelSpecs.h"
#include "level/LevelSelection.h"
#include "level/cockpit/CockpitControls.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw {

bool AutoLights::nightLevel() {
    int level = playedLevel();
    // The level's spec is looked up only when the level number changes; a missing spec counts as
    // day.
    if (level != level_) {
        level_ = level;
        auto spec = level > 0 ? levels::levelSpecFor(gameObject()->world(), level) : nullptr;
        night_ = spec && spec->look.night;
    }
    return night_;
}

void AutoLights::update() {
    BusVehicle* bus = BusVehicle::active();
    // Leaving before dark_ is updated keeps the change pending until a bus is active.
    if (!bus || !bus->gameObject() || !bus->gameObject()->activeInHierarchy()) return;
    auto cockpit = CockpitControls::Instance;
    // A destroyed cockpit counts as none, so the bus's own lights are used.
    if (cockpit && cockpit->destroyed()) cockpit.reset();
    bool dark = nightLevel() || (cockpit && cockpit->weatherShown());
    if (dark && !dark_) {
        if (cockpit) {
            cockpit->setHeadlights(true);
        } else {
            bus->setHeadlights(true);
        }
        logInfo("lights: on by themselves (" + std::string(night_ ? "night" : "rain") + ")");
    }
    dark_ = dark;
}

void AutoLights::reflect(ClassBuilder<AutoLights>&) {}

}  // namespace bw
