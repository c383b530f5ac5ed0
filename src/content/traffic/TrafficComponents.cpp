/*
 * Adds the traffic controller to the given registry under a fixed name.
 */
#include "content/traffic/TrafficComponents.h"

#include "content/traffic/TrafficController.h"
#include "platform/core/Registry.h"

namespace bw {

void registerTrafficComponents(ComponentRegistry& r) {
    r.add<TrafficController>("TrafficController");
}

}  // namespace bw
