/*
 * Declares the call that adds the shell's components to a registry.
 */
#pragma once
#include "platform/core/Registry.h"

namespace bw {
void registerShellComponents(ComponentRegistry& registry);
}
