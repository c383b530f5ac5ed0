/*
 * Declares the call that adds the menu components to a registry.
 */
#pragma once
#include "platform/core/Registry.h"

namespace bw {
void registerMenusComponents(ComponentRegistry& registry);
}
