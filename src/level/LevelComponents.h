/*
 * Declares the call that adds the level's components to a registry.
 */
#pragma once
#include "platform/core/Registry.h"

namespace bw {
void registerLevelComponents(ComponentRegistry& registry);
}
