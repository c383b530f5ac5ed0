/*
 * Declares the call that adds the guide's component to a registry.
 */
#pragma once
#include "platform/core/Registry.h"

namespace bw {
void registerGuideComponents(ComponentRegistry& registry);
}
