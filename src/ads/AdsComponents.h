#pragma once
#include "platform/core/Registry.h"

namespace bw {
void registerAdsComponents(ComponentRegistry& registry);
}
