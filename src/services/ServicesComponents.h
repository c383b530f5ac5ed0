/*
 * Declares the single call that adds the service components to a registry.
 */
#pragma once
#include "platform/core/Registry.h"

namespace bw {
void registerServicesComponents(ComponentRegistry& registry);
}
