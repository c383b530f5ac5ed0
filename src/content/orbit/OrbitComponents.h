/*
 * Declares the call that adds the orbit camera to a registry.
 */
#pragma once
#include "platform/core/Registry.h"

namespace bw {
void registerOrbitComponents(ComponentRegistry& registry);
}
