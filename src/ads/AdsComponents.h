#pragma once
#include "platform/core/Registry.h"

namespace bw {
// Registers the ads classes (and the ad network's script commands).
void registerAdsComponents(ComponentRegistry& registry);
}  // namespace bw
