/*
 * Adds the two cockpit components to a registry, each under a string equal to its class name.
 */
#include "level/cockpit/CockpitComponents.h"

#include "level/cockpit/CockpitControls.h"
#include "level/cockpit/WeatherEffect.h"
#include "platform/core/Registry.h"

namespace bw {

void registerCockpitComponents(ComponentRegistry& r) {
    r.add<CockpitControls>("CockpitControls");
    r.add<WeatherEffect>("WeatherEffect");
}

}  // namespace bw
