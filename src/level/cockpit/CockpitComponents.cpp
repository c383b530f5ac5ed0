/*
 * Registers the cockpit's component types under the names they are known by; a new cockpit
 * component needs its line here, and its name must stay unique.
 */
#include "level/cockpit/CockpitComponents.h"

#include "level/cockpit/AutoLights.h"
#include "level/cockpit/CockpitControls.h"
#include "level/cockpit/DeviceLayout.h"
#include "level/cockpit/KeyHint.h"
#include "level/cockpit/WeatherEffect.h"
#include "platform/core/Registry.h"

namespace bw {

void registerCockpitComponents(ComponentRegistry& r) {
    r.add<CockpitControls>("CockpitControls");
    r.add<WeatherEffect>("WeatherEffect");
    r.add<DeviceLayout>("DeviceLayout");
    r.add<KeyHint>("KeyHint");
    r.add<AutoLights>("AutoLights");
}

}  // namespace bw
